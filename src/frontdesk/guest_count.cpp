/*
 * Checks a guest count against the fixed ceiling and then against the beds of the given rooms,
 * leaving the second decision to the operator.
 */
#include "frontdesk/guest_count.h"

#include "data/database.h"
#include "data/prompter.h"
#include "frontdesk/group_lock.h"

namespace qarvo {

OpResult CheckGuestCount(Database& db, Prompter& prompter, int persons, const QStringList& rooms) {
    if (persons > kMostGuests)
        return OpResult::failure(kTooManyGuestsText);
    Params params;
    const QString in = CodesIn(QStringLiteral("BF_bm"), rooms, params);
    int beds = 0;
    bool counted = false;
    for (const Row& row : db.query(QStringLiteral("SELECT BF_Bed FROM BFH WHERE ") + in, params)) {
        bool ok = false;
        const int n = row.text(QStringLiteral("BF_Bed")).trimmed().toInt(&ok);
        // Blank, non-numeric or non-positive bed counts are skipped.
        if (ok && n > 0) {
            beds += n;
            counted = true;
        }
    }
    // Rooms with 2 beds and a blank count make 2, so 3 guests bring the question. If no room has a
    // usable count, nothing is asked.
    if (counted && persons > beds &&
        !prompter.question(QStringLiteral("人数") + QString::number(persons) + QStringLiteral("超过房间的床位数") +
                           QString::number(beds) + QStringLiteral("，是否继续？")))
        return OpResult::failure(QString());
    return OpResult::success();
}

}  // namespace qarvo
