#pragma once
// The group lock: the BFH rows of the rooms and checkout groups an operation touches, taken in one
// statement in room-code order so two workstations never lock them in opposite orders. On SQLite
// the write transaction already holds the whole database.

#include <QStringList>
#include <QVariantList>

namespace qarvo {

class Database;

// Inside the caller's write transaction: locks the rows of |rooms| and of every room whose group
// key is one of |groups|, until the transaction ends.
void LockRoomGroups(Database& db, const QStringList& rooms, const QStringList& groups = {});

// "BF_bm IN (?,?,...)" for |codes|, their values appended to |params|. |column| is our own.
QString CodesIn(const QString& column, const QStringList& codes, QVariantList& params);

// The stored code of a typed room code (trimmed, letters in any case); empty when there is none.
QString StoredRoomCode(Database& db, const QString& typed);

}  // namespace qarvo
