#pragma once
// How stored codes and lists read on screen: the stored values stay as they are.

#include <QString>
#include <QStringList>

namespace qarvo {

// "|101||102|" (a group's rooms as a bill stores them) → "101、102".
inline QString RoomListShown(const QString& stored) {
    QStringList rooms;
    for (const QString& room : stored.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!room.trimmed().isEmpty())
            rooms << room.trimmed();
    return rooms.join(QStringLiteral("、"));
}

}  // namespace qarvo
