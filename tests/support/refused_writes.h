/*
 * Installs triggers that raise an error, in the dialect of the connected engine, and removes them
 * again. The value-based triggers look up table test_refused each time they fire, so values can be
 * named before or after the trigger is installed. That table is shared: a value named once is
 * refused by every such trigger in the database. Each Refuse function that installs a trigger has
 * an Allow counterpart, which must be given the same table.
 */
#pragma once
// Makes the database refuse chosen inserts (or updates and deletes), to show that a multi-row
// write is all or nothing: RefuseInserts(db, "BFH", "BF_bm") installs the trigger, Refuse(db,
// "A005") names a value.

#include "data/database.h"

namespace qarvo::test {

// |table| and |column| are fixed identifiers of the test itself.
inline void RefuseInserts(Database& db, const QString& table, const QString& column) {
    // The trigger reads this table, so it must exist even when no value has been named yet; while
    // it is empty, nothing is refused.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS test_refused (v TEXT)"));
    if (db.engine() == Engine::SQLite) {
        // ABORT undoes the failing statement but leaves the transaction open, so earlier writes
        // vanish only if the caller rolls back.
        db.exec(QStringLiteral("CREATE TRIGGER test_refuse_%1 BEFORE INSERT ON %1 WHEN NEW.%2 IN "
                               "(SELECT v FROM test_refused) BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                    .arg(table, column));
    } else {
        // PostgreSQL triggers call a function, so it is created first. The exception also blocks
        // the rest of the transaction until a rollback. The column must be comparable with text,
        // the type of v.
        db.exec(QStringLiteral("CREATE FUNCTION test_refuse_%1() RETURNS trigger AS $$ BEGIN "
                               "IF NEW.%2 IN (SELECT v FROM test_refused) THEN RAISE EXCEPTION 'refused by the test'; "
                               "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                    .arg(table, column));
        db.exec(QStringLiteral("CREATE TRIGGER test_refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                               "EXECUTE FUNCTION test_refuse_%1()")
                    .arg(table));
    }
}

// Removes what RefuseInserts installed on |table|.
inline void AllowInserts(Database& db, const QString& table) {
    // PostgreSQL trigger names belong to a table and need the ON part, which SQLite does not
    // accept.
    db.exec(QStringLiteral("DROP TRIGGER test_refuse_%1").arg(table) +
            (db.engine() == Engine::SQLite ? QString() : QStringLiteral(" ON %1").arg(table)));
    // Dropped after the trigger, since PostgreSQL refuses to drop a function that a trigger still
    // uses.
    if (db.engine() != Engine::SQLite)
        db.exec(QStringLiteral("DROP FUNCTION test_refuse_%1()").arg(table));
}

// As RefuseInserts, for updates and deletes of rows whose |column| held a refused value.
inline void RefuseChanges(Database& db, const QString& table, const QString& column) {
    // The check uses OLD: changing a row away from a refused value fails, while writing a refused
    // value into another row passes.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS test_refused (v TEXT)"));
    if (db.engine() == Engine::SQLite) {
        // A SQLite trigger handles a single kind of event, so two are created, for example
        // test_refuse_UPDATE_BFH and test_refuse_DELETE_BFH.
        for (const char* change : {"UPDATE", "DELETE"})
            db.exec(QStringLiteral("CREATE TRIGGER test_refuse_%3_%1 BEFORE %3 ON %1 WHEN OLD.%2 IN "
                                   "(SELECT v FROM test_refused) BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                        .arg(table, column, QString::fromLatin1(change)));
    } else {
        // A BEFORE row trigger that returns NULL skips the row silently. NEW is NULL on a delete,
        // so OLD has to be returned there for permitted deletes to happen.
        db.exec(QStringLiteral("CREATE FUNCTION test_refuse_change_%1() RETURNS trigger AS $$ BEGIN "
                               "IF OLD.%2 IN (SELECT v FROM test_refused) THEN RAISE EXCEPTION 'refused by the test'; "
                               "END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                    .arg(table, column));
        db.exec(QStringLiteral("CREATE TRIGGER test_refuse_change_%1 BEFORE UPDATE OR DELETE ON %1 FOR EACH ROW "
                               "EXECUTE FUNCTION test_refuse_change_%1()")
                    .arg(table));
    }
}

// Removes what RefuseChanges installed on |table|.
inline void AllowChanges(Database& db, const QString& table) {
    // Mirrors the installation: two triggers on SQLite, one trigger and its function on
    // PostgreSQL.
    if (db.engine() == Engine::SQLite) {
        for (const char* change : {"UPDATE", "DELETE"})
            db.exec(QStringLiteral("DROP TRIGGER test_refuse_%2_%1").arg(table, QString::fromLatin1(change)));
        return;
    }
    db.exec(QStringLiteral("DROP TRIGGER test_refuse_change_%1 ON %1").arg(table));
    db.exec(QStringLiteral("DROP FUNCTION test_refuse_change_%1()").arg(table));
}

// Makes every UPDATE of |table| fail until AllowUpdates; |table| is a fixed identifier of the test.
inline void RefuseUpdates(Database& db, const QString& table) {
    // Needs no value list. The trigger fires per row, so an UPDATE that matches no row still
    // succeeds.
    if (db.engine() == Engine::SQLite) {
        db.exec(QStringLiteral("CREATE TRIGGER test_refuse_update_%1 BEFORE UPDATE ON %1 "
                               "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")
                    .arg(table));
    } else {
        db.exec(QStringLiteral("CREATE FUNCTION test_refuse_update_%1() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'refused by the test'; END $$ LANGUAGE plpgsql")
                    .arg(table));
        db.exec(QStringLiteral("CREATE TRIGGER test_refuse_update_%1 BEFORE UPDATE ON %1 FOR EACH ROW "
                               "EXECUTE FUNCTION test_refuse_update_%1()")
                    .arg(table));
    }
}

// Run it before the test updates the table again; the trigger stays in the database until it is
// dropped.
inline void AllowUpdates(Database& db, const QString& table) {
    db.exec(QStringLiteral("DROP TRIGGER test_refuse_update_%1").arg(table) +
            (db.engine() == Engine::SQLite ? QString() : QStringLiteral(" ON %1").arg(table)));
    if (db.engine() != Engine::SQLite)
        db.exec(QStringLiteral("DROP FUNCTION test_refuse_update_%1()").arg(table));
}

// Creates the table if needed, so it may come before the triggers. Nothing here takes a value out
// again; removing a trigger leaves the list as it is.
inline void Refuse(Database& db, const QString& value) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS test_refused (v TEXT)"));
    db.exec(QStringLiteral("INSERT INTO test_refused (v) VALUES (?)"), {value});
}

}  // namespace qarvo::test
