/*
 * Compares the rooms in BFH with their occupation records in TBFXf and their pending lines in
 * Tlbxf. Each query selects the violations, so an empty result means that the statement holds.
 */
#pragma once
// The four statements that hold for checkout groups after every commit, each checked by a query
// that lists the rooms (or lines) breaking it.

#include "data/database.h"
#include "frontdesk/room_board.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qarvo::test {

inline void ExpectGroupInvariants(Database& db) {
    struct Statement {
        const char* says;
        QString offenders;  // one column: what breaks the statement
        // Bound in the order of the question marks; the first statement needs the status twice,
        // for the room and for its head.
        Params params;
    };
    const int open = kRoomOccupied;
    // If A002 carries key A001, A001 must be occupied and carry its own key, or A002 is listed. A
    // NULL status counts as not occupied, and such a room may keep an empty key or its own. The
    // last query needs both counts: two records with one matching key give 2 and 1, which only the
    // first count catches.
    const Statement statements[] = {
        {"an occupied room's group key names an occupied room that heads itself",
         QStringLiteral("SELECT r.BF_bm FROM BFH r WHERE r.BF_Status = ? AND NOT EXISTS (SELECT 1 FROM BFH h "
                        "WHERE h.BF_bm = r.BF_zsp AND h.BF_zsp = h.BF_bm AND h.BF_Status = ?)"),
         {open, open}},
        {"a room that is not occupied has no other group key, no occupation record, no pending line",
         QStringLiteral("SELECT r.BF_bm FROM BFH r WHERE COALESCE(r.BF_Status, 0) <> ? AND "
                        "(COALESCE(r.BF_zsp, '') NOT IN ('', r.BF_bm) OR EXISTS (SELECT 1 FROM TBFXf o WHERE o.BFbm = r.BF_bm) "
                        "OR EXISTS (SELECT 1 FROM Tlbxf l WHERE l.fth = r.BF_bm))"),
         {open}},
        {"a pending line is on an occupied room and carries its group key",
         QStringLiteral("SELECT l.Pkid FROM Tlbxf l WHERE NOT EXISTS (SELECT 1 FROM BFH r WHERE r.BF_bm = l.fth "
                        "AND r.BF_Status = ? AND r.BF_zsp = l.xfhb)"),
         {open}},
        {"an occupied room has exactly one occupation record, carrying its group key",
         QStringLiteral("SELECT r.BF_bm FROM BFH r WHERE r.BF_Status = ? AND ("
                        "(SELECT COUNT(*) FROM TBFXf o WHERE o.BFbm = r.BF_bm) <> 1 OR "
                        "(SELECT COUNT(*) FROM TBFXf o WHERE o.BFbm = r.BF_bm AND o.Bfsph = r.BF_zsp) <> 1)"),
         {open}},
    };
    // EXPECT lets the remaining statements run after one has failed.
    for (const Statement& statement : statements) {
        QStringList offenders;
        for (const Row& row : db.query(statement.offenders, statement.params))
            offenders << row.record().value(0).toString();
        EXPECT_TRUE(offenders.isEmpty()) << statement.says << ": " << offenders.join(QLatin1Char(',')).toStdString();
    }
}

}  // namespace qarvo::test
