#pragma once
// Operators for the admin tests, and a way to make one table refuse writes so that a
// transaction can be seen rolling back.

#include "data/database.h"
#include "data/password_hash.h"

#include <QStringList>

namespace qarvo::test {

// An operator with the given status and password and, unless |withRights| is false, a
// permission row holding exactly |flags|.
inline void AddOperator(Database& db, const QString& no, const QString& name, const QString& password = {},
                        const QStringList& flags = {}, const QString& status = QStringLiteral("可用"),
                        bool withRights = true) {
    db.exec(QStringLiteral("INSERT INTO users (user_bh, user_mc, user_ztmc, user_pass) VALUES (?, ?, ?, ?)"),
            {no, name, status, HashPassword(password)});
    if (!withRights)
        return;
    db.exec(QStringLiteral("INSERT INTO UserQx (Usercode) VALUES (?)"), {no});
    for (const QString& flag : flags)  // our own fixed column names
        db.exec(QStringLiteral("UPDATE UserQx SET %1 = TRUE WHERE Usercode = ?").arg(flag), {no});
}

inline QString StoredPassword(Database& db, const QString& no) {
    return db.scalar(QStringLiteral("SELECT user_pass FROM users WHERE user_bh = ?"), {no}).toString();
}

inline int Count(Database& db, const QString& sql, const Params& params = {}) {
    return db.scalar(sql, params).toInt();
}

// Makes every |operation| ("INSERT", "UPDATE" or "DELETE") on |table| fail.
inline void RefuseWrites(Database& db, const QString& table, const QString& operation) {
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, operation).toLower();
    if (db.engine() == Engine::SQLite) {
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(trigger, operation, table));
    } else {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION refuse_write()")
                    .arg(trigger, operation, table));
    }
}

}  // namespace qarvo::test
