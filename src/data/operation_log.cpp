/*
 * Copies the texts into a callback handed to afterCommit, so the timestamp is read when the insert
 * runs, not when WriteLog is called.
 */
#include "data/operation_log.h"

#include "data/database.h"
#include "data/server_time.h"

namespace qarvo {

void WriteLog(Database& db, const QString& operatorNo, const QString& text, const QString& code) {
    db.afterCommit([&db, operatorNo, text, code] {
        db.exec(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_sj, xtrz_nr, xtrz_lb) VALUES (?, ?, ?, ?)"),
                {operatorNo, ServerTime(db), text, code});
    });
}

}  // namespace qarvo
