/*
 * Walks a database up the version chain and then completes its schema. RunUpgrade checks the start
 * version, then loops: each turn opens a transaction, reads ver1 again, picks the step that starts
 * there, runs its actions and commits them together with the new version. That makes ver1 the
 * record of progress, so a later run resumes after the last committed step. RenderAction turns an
 * action into SQL text, while runAction decides how it is executed. Once ver1 equals
 * kSchemaVersion, FinishSchema compares the real tables with schemaTables() in one more
 * transaction.
 */
#include "upgrade/upgrade_runner.h"

#include "data/archive_sums.h"
#include "data/failure_log.h"
#include "data/password_hash.h"
#include "data/schema.h"

#include <QSet>

#include <map>

namespace qarvo::upgrade {

namespace {

// The current schema's definition wins over the step's own wording, so a chain ends exactly where
// a new database starts; the step's wording only describes columns the schema no longer has.
ColumnDef resolved(const char* table, const ColumnDef& column) {
    // Names are matched without regard to case, because a step and the schema may spell a column
    // differently. A match returns the schema's whole definition, so type, length and default come
    // from there.
    if (const TableDef* def = findTable(table))
        for (const ColumnDef& current : def->columns)
            if (QString::fromUtf8(current.name).compare(QString::fromUtf8(column.name), Qt::CaseInsensitive) == 0)
                return current;
    return column;
}

bool hasRowKey(const TableDef* def) {
    if (!def)
        return false;
    for (const ColumnDef& column : def->columns)
        if (QString::fromUtf8(column.name) == QLatin1String(kRowKey))
            return true;
    return false;
}

// Needs the ver table to exist. A ver table with no row gives an empty string, which starts no
// step and so ends in a refusal.
QString readVersionInside(Database& db) {
    const auto row = db.queryOne(QStringLiteral("SELECT ver1 FROM ver") + db.dialect().limit(1));
    return row ? row->text(QStringLiteral("ver1")) : QString();
}

// Compares as text, which agrees with number order while both parts have one digit: "5.2" is newer
// than "5.1", "4.9" is not.
bool newerThanCurrent(const QString& version) {
    return QString::compare(version, kSchemaVersion, Qt::CaseSensitive) > 0;
}

UpgradeOutcome refused(const QString& version) {
    return {newerThanCurrent(version) ? UpgradeStatus::NewerVersion : UpgradeStatus::UnknownVersion, VersionRefusal(version),
            version, 0, {}};
}

void runAction(Database& db, const Action& action) {
    if (action.kind == ActionKind::Callback) {
        action.callback(db);
        return;
    }
    // Exec bypasses RenderAction because that returns bare text and would lose the values for the
    // ? marks.
    if (action.kind == ActionKind::Exec) {
        db.exec(action.sql, action.params);
        return;
    }
    // Each statement is attempted by itself, so with failureIgnored one column that is already
    // there does not keep the others from being added.
    for (const QString& statement : RenderAction(db.dialect(), action)) {
        if (action.failureIgnored)
            db.attempt([&] { db.exec(statement); });
        else
            db.exec(statement);
    }
}

}  // namespace

std::optional<QString> ReadVersion(Database& db) {
    if (!db.tableExists(QStringLiteral("ver")))
        return std::nullopt;
    return readVersionInside(db);
}

// The current version ends the chain and starts no step, so StepFrom alone would reject it.
bool KnownVersion(const QString& version) { return version == kSchemaVersion || StepFrom(version) != nullptr; }

// "5.2" gives 数据库版本5.2,请升级软件！ and "0.9" gives 数据库版本0.9,无法升级！
QString VersionRefusal(const QString& version) {
    return QStringLiteral("数据库版本") + version +
           (newerThanCurrent(version) ? QStringLiteral(",请升级软件！") : QStringLiteral(",无法升级！"));
}

QStringList RenderAction(const Dialect& dialect, const Action& action) {
    const QString table = QString::fromUtf8(action.table ? action.table : "");
    QStringList statements;
    switch (action.kind) {
    case ActionKind::AddColumn:
        // One column per statement: SQLite adds one at a time.
        for (const ColumnDef& column : action.columns)
            statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(table, Schema::columnSql(dialect, resolved(action.table, column)));
        break;
    case ActionKind::CreateTable: {
        QStringList columns;
        for (const ColumnDef& column : action.columns)
            columns << Schema::columnSql(dialect, resolved(action.table, column));
        // A line table gets its hidden row key when it is made: it cannot be added later.
        if (hasRowKey(findTable(action.table)))
            columns << Schema::columnSql(dialect, ColumnDef{kRowKey, ColumnType::Identity});
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
        break;
    }
    case ActionKind::DropColumn:
        for (const ColumnDef& column : action.columns)
            statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, QString::fromUtf8(column.name));
        break;
    case ActionKind::DropTable:
        statements << QStringLiteral("DROP TABLE %1").arg(table);
        break;
    // The action supplies the column name only; the type comes from the schema through resolved.
    case ActionKind::Widen:
        // SQLite text has no length to widen.
        if (dialect.engine() == Engine::PostgreSQL)
            for (const ColumnDef& column : action.columns)
                statements << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                                  .arg(table, QString::fromUtf8(column.name),
                                       dialect.columnType(resolved(action.table, column).type));
        break;
    case ActionKind::Exec:
        statements << action.sql;
        break;
    case ActionKind::Callback:
        break;
    }
    return statements;
}

UpgradeOutcome RunUpgrade(Database& db, const ProgressFn& progress, const QString& stopAfter) {
    std::optional<QString> start;
    try {
        start = ReadVersion(db);
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("升级读取版本"), e);
        return {UpgradeStatus::UnknownVersion, QStringLiteral("数据库版本,无法升级！"), {}, 0, e.text()};
    }
    if (!start || !KnownVersion(*start))
        return refused(start.value_or(QString()));

    // Counted once, so the total shown stays fixed: from "4.9" it is 2, and progress gets (1, 2,
    // "5.0") and then (2, 2, "5.1"). From the current version it is 0 and the loop goes straight
    // on to FinishSchema.
    const int total = StepsLeftFrom(*start);
    UpgradeOutcome outcome{UpgradeStatus::Done, QStringLiteral("升级成功！"), *start, 0, {}};
    for (;;) {
        // Declared outside the try so the handler can name the version that failed; it is still
        // empty if the failure comes before a step is picked.
        QString target;
        try {
            Transaction transaction(db);
            // Two upgraders never interleave: the second waits, then sees the version moved on.
            if (db.engine() == Engine::PostgreSQL)
                db.exec(QStringLiteral("LOCK TABLE ver IN ACCESS EXCLUSIVE MODE"));
            const QString version = readVersionInside(db);
            // Tested before the current version, so stopping at the last version also leaves
            // FinishSchema out.
            if (!stopAfter.isEmpty() && version == stopAfter)
                return outcome;
            if (version == kSchemaVersion)
                break;
            const Step* step = StepFrom(version);
            if (!step)
                return refused(version);
            target = step->to;
            if (progress)
                progress(outcome.stepsRun + 1, total, target);
            // AddColumn handles ignored failures column by column inside runAction; other kinds
            // are attempted as a whole.
            for (const Action& action : step->actions) {
                if (action.failureIgnored && action.kind != ActionKind::AddColumn)
                    db.attempt([&] { runAction(db, action); });
                else
                    runAction(db, action);
            }
            // Runs before the version is written and committed, so an exception from the hook
            // fails the step.
            if (StepHook())
                StepHook()(*step);
            // Belongs in the same transaction as the actions: without it the next turn would pick
            // the same step again and repeat its changes.
            db.exec(QStringLiteral("UPDATE ver SET ver1 = ?"), {target});
            transaction.commit();
            ++outcome.stepsRun;
            outcome.version = target;
        } catch (const std::exception& e) {
            LogFailure(QStringLiteral("向V") + target + QStringLiteral("升级"), e);
            // version and stepsRun still describe the last committed step, as they advance only
            // after a commit.
            outcome.status = UpgradeStatus::StepFailed;
            outcome.message = QStringLiteral("向V") + target + QStringLiteral("升级时失败！");
            outcome.detail = QString::fromStdString(e.what());
            return outcome;
        }
    }
    try {
        const FinishedSchema finished = FinishSchema(db);
        if (!finished.skipped.isEmpty())
            outcome.detail = finished.skipped.join(QLatin1Char('\n'));
        // The upgrade stands; the operator learns which cards to replace.
        if (!finished.cardNumberProblem.isEmpty())
            outcome.message += QLatin1Char('\n') + finished.cardNumberProblem;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("升级补建表和索引"), e);
        // The steps are already committed, so running again finds the current version and goes
        // straight to FinishSchema.
        outcome.status = UpgradeStatus::FinishFailed;
        outcome.message = QStringLiteral("向V") + kSchemaVersion + QStringLiteral("升级时失败！");
        outcome.detail = QString::fromStdString(e.what());
    }
    return outcome;
}

namespace {

// No password stays in clear after an upgrade. Members share few distinct card passwords (the
// default above all), so each distinct one is hashed once: an upgrade of a large shop takes
// seconds, not a quarter of an hour.
void hashClearPasswords(Database& db) {
    struct Column { const char* table; const char* key; const char* column; bool shareHashes; };
    const Column columns[] = {{"users", "user_bh", "user_pass", false}, {"Cus_Gz", "CusCode", "CusPass", false},
                              {"hy", "Id", "hymm", true}};
    for (const Column& c : columns) {
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key), column = QString::fromLatin1(c.column);
        if (!db.tableExists(table))
            continue;
        std::map<QString, QString> hashes;
        for (const Row& row : db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL").arg(key, column, table))) {
            const QString stored = row.text(column);
            // FinishSchema can run again on a finished database, so values hashed earlier turn up
            // here; hashing them a second time would make the real password fail.
            if (!IsPlainPassword(stored))
                continue;
            // Looking up a new password inserts an empty entry, which reads as not hashed yet and
            // is filled below.
            QString hash = c.shareHashes ? hashes[stored.trimmed()] : QString();
            if (hash.isEmpty()) {
                hash = HashPassword(stored);
                if (c.shareHashes)
                    hashes[stored.trimmed()] = hash;
            }
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, key), {hash, row.text(key)});
        }
    }
}

}  // namespace

FinishedSchema FinishSchema(Database& db) {
    FinishedSchema out;
    Transaction transaction(db);
    QSet<QString> created;
    for (const TableDef& table : schemaTables()) {
        const QString name = QString::fromUtf8(table.name);
        if (!db.tableExists(name)) {
            db.exec(Schema::createTableSql(db, table));
            // Remembered so that seed rows go only into tables made in this run, not among the
            // rows of existing ones.
            created.insert(name.toLower());
            continue;
        }
        // Lower case on both sides, because PostgreSQL folds unquoted names and mixed-case columns
        // would otherwise look missing.
        QSet<QString> present;
        for (const QString& column : db.columnNames(name))
            present.insert(column.toLower());
        for (const ColumnDef& column : table.columns)
            if (!present.contains(QString::fromUtf8(column.name).toLower()) && column.type != ColumnType::Identity)
                db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(name, Schema::columnSql(db.dialect(), column)));
    }
    Schema::insertSeedRows(db, [&](const char* table) { return created.contains(QString::fromUtf8(table).toLower()); });
    if (const QStringList duplicates = Schema::createCardNumberKey(db); !duplicates.isEmpty()) {
        out.cardNumberProblem = Schema::duplicateCardNumbersText(duplicates);
        LogFailure(QStringLiteral("升级建立索引"), out.cardNumberProblem);
    }
    // A second pass, so that keys are created once all tables and columns are in place.
    for (const TableDef& table : schemaTables())
        for (const QString& statement : Schema::keyStatements(table)) {
            // The duplicate card numbers found above would make this key fail too; they are
            // already reported, so it is not listed in skipped.
            if (!out.cardNumberProblem.isEmpty() && statement.contains(QLatin1String("LOWER(hybh)")))
                continue;
            if (!db.attempt([&] { db.exec(statement); })) {
                LogFailure(QStringLiteral("升级建立索引"), DbError(statement));
                out.skipped << statement;
            }
        }
    // The archive sums are ours: made where missing and always recomputed, as the steps may have
    // rewritten the archive before the triggers existed.
    CreateArchiveSums(db);
    RebuildArchiveSums(db);
    hashClearPasswords(db);
    transaction.commit();
    return out;
}

}  // namespace qarvo::upgrade
