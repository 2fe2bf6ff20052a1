/*
 * Keeps summary tables beside their source tables, by day, by month or as one total, and generates
 * their SQL for SQLite and PostgreSQL. Each ArchiveSumSource names a time column, grouping keys
 * and measures, and the tables, triggers and rebuild statements are all derived from it, so they
 * agree on keys and columns. Triggers carry later changes of the source rows into the sums, while
 * RebuildArchiveSums refills them from the rows already there. EnsureArchiveSums ties this
 * together: it checks that tables and triggers exist and otherwise creates and then fills them.
 */
#include "data/archive_sums.h"

#include "data/database.h"
#include "data/schema.h"
#include "data/write_transaction.h"

#include <QStringList>
#include <algorithm>
#include <string>

namespace qarvo {

const ArchiveSumSource& LineSums() {
    // The fields are positional: table, time column, prefix, keys, measures, measured columns. The
    // measured columns must name what the expressions read, because the update triggers watch only
    // these, the keys and the time column. A row with xssl 2, xsdj 50 and dqdj 40 adds 100 to hqxf
    // and 80 to hhxf; a NULL factor makes the product count as 0.
    static const ArchiveSumSource source{
        "lbxf",
        "jzsj",
        "lbxf",
        {{"xmbm"}, {"xmmc"}, {"jp"}, {"xsdw"}, {"xfbz"}, {"lbbm"}, {"lbmc"}, {"dqdj", true}, {"xsdj", true}},
        {{"sl", "COALESCE(r.xssl, 0)"},
         {"hqxf", "COALESCE(r.xssl * r.xsdj, 0)"},
         {"hhxf", "COALESCE(r.xssl * r.dqdj, 0)"},
         {"je", "COALESCE(r.xfje, 0)"}},
        {"xssl", "xsdj", "dqdj", "xfje"},
    };
    return source;
}

const ArchiveSumSource& PaymentSums() {
    static const ArchiveSumSource source{"Fkmx", "Created", "fkmx", {{"fkmc"}}, {{"je", "COALESCE(r.fkje, 0)"}}, {"fkje"}};
    return source;
}

const ArchiveSumSource& BillSums() {
    // The last two fields are the grains and the row key. PostgreSQL's update trigger uses the row
    // key, here Zdh, to pair a row's old version with its new one.
    static const ArchiveSumSource source{
        "Jzzd",
        "jzsj",
        "jzzd",
        {{"zdkhbh"}, {"zdkhxm"}, {"zdxmjp"}},
        {{"xf", "COALESCE(r.xfje, 0)"},
         {"yh", "COALESCE(r.yhje, 0)"},
         {"ys", "COALESCE(r.ysje, 0)"},
         {"zs", "COALESCE(r.zsje, 0)"},
         {"md", "COALESCE(r.mdje, 0)"},
         {"ml", "COALESCE(r.mlje, 0)"}},
        {"xfje", "yhje", "ysje", "zsje", "mdje", "mlje"},
        {SumGrain::Day, SumGrain::Month},
        "Zdh",
    };
    return source;
}

const ArchiveSumSource& MemberRechargeSums() {
    // One running total per CzHyId, without periods. The time column still matters, since a row
    // where it is NULL is left out of the sums.
    static const ArchiveSumSource source{
        "hycz", "CzCreated", "hycz_member", {{"CzHyId"}}, {{"cz", "COALESCE(r.Czczje, 0)"}}, {"Czczje"}, {SumGrain::Total}, "Czdh"};
    return source;
}

const ArchiveSumSource& MemberPaymentSums() {
    // Reads the same table as PaymentSums, so it needs a prefix of its own to keep its table and
    // trigger names apart. Fkzs is marked as a number, which makes its NULL count as 0 instead of
    // an empty text.
    static const ArchiveSumSource source{
        "Fkmx", "Created", "fkmx_member", {{"Fkkhbh"}, {"Fkzs", true}}, {{"je", "COALESCE(r.fkje, 0)"}}, {"fkje"}, {SumGrain::Total}};
    return source;
}

// Creating, checking, rebuilding and dropping all walk this list, so a new source takes effect
// once it is added here. The pointers stay valid because each source is a function-local static.
const std::vector<const ArchiveSumSource*>& ArchiveSumSources() {
    static const std::vector<const ArchiveSumSource*> sources{&LineSums(), &PaymentSums(), &BillSums(), &MemberRechargeSums(),
                                                              &MemberPaymentSums()};
    return sources;
}

QString SumTable(const ArchiveSumSource& source, SumGrain grain) {
    const QString prefix = QString::fromLatin1(source.prefix);
    // The prefix and the grain make the name: "jzzd" by month is "jzzd_month_sums". Total leaves
    // the switch and gets its suffix below.
    switch (grain) {
    case SumGrain::Day: return prefix + QStringLiteral("_day_sums");
    case SumGrain::Month: return prefix + QStringLiteral("_month_sums");
    case SumGrain::Total: break;
    }
    return prefix + QStringLiteral("_total_sums");
}

// Keys are stored without NULLs because a unique index treats NULLs as different from each other:
// the upsert would find no conflict and add a new row each time.
QString SumKeyValueSql(const SumKey& key, const QString& alias) {
    return QStringLiteral("COALESCE(%1.%2, %3)").arg(alias, QString::fromLatin1(key.column), key.number ? QStringLiteral("0") : QStringLiteral("''"));
}

// Records which keys were NULL before SumKeyValueSql replaced them, one bit per key in list order.
// With the keys xmbm, xmmc and jp, a row lacking the first and third gives 1 + 4 = 5. Changing the
// order of a source's keys changes the meaning of masks already stored.
QString NullKeysSql(const ArchiveSumSource& source, const QString& alias) {
    QStringList bits;
    for (size_t i = 0; i < source.keys.size(); ++i)
        bits << QStringLiteral("CASE WHEN %1.%2 IS NULL THEN %3 ELSE 0 END")
                    .arg(alias, QString::fromLatin1(source.keys[i].column))
                    .arg(1 << i);
    return QStringLiteral("(") + bits.join(QStringLiteral(" + ")) + QStringLiteral(")");
}

// The same bits worked out in C++ for a set of column names, ignoring case and names that are not
// keys. For LineSums, dqdj is key 7, so it alone gives 1 << 7 = 128.
int NullKeyMask(const ArchiveSumSource& source, const QStringList& columns) {
    int mask = 0;
    for (size_t i = 0; i < source.keys.size(); ++i)
        if (columns.contains(QString::fromLatin1(source.keys[i].column), Qt::CaseInsensitive))
            mask |= 1 << i;
    return mask;
}

namespace {

// Column lists of a sums table, in table order.
QStringList keyColumns(const ArchiveSumSource& s) {
    // This order is shared by keyValues, the unique key, the conflict target and the grouping
    // positions, so they must change together. null_keys belongs to the key so that a NULL and a
    // real empty text keep separate rows.
    QStringList columns{QStringLiteral("period_start")};
    for (const SumKey& k : s.keys)
        columns << QString::fromLatin1(k.column);
    columns << QStringLiteral("null_keys");
    return columns;
}

QStringList measureColumns(const ArchiveSumSource& s) {
    // The count of source rows behind a sums row comes first; it tells the remove statements when
    // the row is empty and can go.
    QStringList columns{QStringLiteral("lines")};
    for (const SumMeasure& m : s.measures)
        columns << QString::fromLatin1(m.column);
    return columns;
}

// The table definitions live as long as the program: TableDef holds plain C strings.
const TableDef& sumTableDef(const ArchiveSumSource& s, SumGrain grain) {
    // def points into the two strings beside it, so each entry sits on the heap behind a
    // unique_ptr. If the vector held entries directly, growing it would move the strings and could
    // leave those pointers dangling.
    struct Stored {
        std::string name, uniqueKey;
        TableDef def;
    };
    static std::vector<std::unique_ptr<Stored>> stored;
    const std::string name = SumTable(s, grain).toStdString();
    for (const auto& t : stored)
        if (t->name == name)
            return t->def;
    auto t = std::make_unique<Stored>();
    t->name = name;
    // Both strings must have their final text before c_str() is taken, since a later change could
    // invalidate the pointer.
    t->uniqueKey = keyColumns(s).join(QLatin1Char(',')).toStdString();
    t->def.name = t->name.c_str();
    t->def.columns.push_back({"period_start", ColumnType::DateTime});
    for (const SumKey& k : s.keys)
        t->def.columns.push_back({k.column, k.number ? ColumnType::Number : ColumnType::Text});
    t->def.columns.push_back({"null_keys", ColumnType::Integer, 0, "0"});
    t->def.columns.push_back({"lines", ColumnType::Integer, 0, "0"});
    for (const SumMeasure& m : s.measures)
        t->def.columns.push_back({m.column, ColumnType::Number, 0, "0"});
    t->def.uniqueKeys.push_back(t->uniqueKey.c_str());
    stored.push_back(std::move(t));
    return stored.back()->def;
}

// Start of the day or month of a time expression, as the sums table stores it.
QString bucketSql(const Dialect& d, SumGrain grain, const QString& at) {
    // A total uses one fixed timestamp for every row, which lets it keep period_start in its key
    // like the other grains without splitting the sums.
    if (grain == SumGrain::Total)
        return d.engine() == Engine::PostgreSQL ? QStringLiteral("TIMESTAMP '2000-01-01 00:00:00'") : QStringLiteral("'2000-01-01 00:00:00'");
    if (d.engine() == Engine::PostgreSQL)
        return QStringLiteral("date_trunc('%1', %2)").arg(grain == SumGrain::Day ? QStringLiteral("day") : QStringLiteral("month"), at);
    // SQLite times are handled as text: the first 10 characters are the date and the first 7 the
    // year and month, which "-01" completes to the first of the month.
    return grain == SumGrain::Day ? QStringLiteral("(substr(%1, 1, 10) || ' 00:00:00')").arg(at)
                                  : QStringLiteral("(substr(%1, 1, 7) || '-01 00:00:00')").arg(at);
}

QString time(const ArchiveSumSource& s, const QString& alias) { return alias + QLatin1Char('.') + QString::fromLatin1(s.timeColumn); }

QStringList keyValues(const ArchiveSumSource& s, const Dialect& d, SumGrain grain, const QString& alias) {
    // One expression for each name in keyColumns, in the same order; callers pair the two lists by
    // index.
    QStringList values{bucketSql(d, grain, time(s, alias))};
    for (const SumKey& k : s.keys)
        values << SumKeyValueSql(k, alias);
    values << NullKeysSql(s, alias);
    return values;
}

// The measures are written for a row called r, and this puts them on another alias:
// "COALESCE(r.xfje, 0)" becomes "COALESCE(NEW.xfje, 0)". It is a plain text replacement, so "r."
// may appear in an expression only as that alias.
QString measureSql(const SumMeasure& m, const QString& alias) {
    return QString::fromLatin1(m.expression).replace(QStringLiteral("r."), alias + QLatin1Char('.'));
}

// For PaymentSums this gives "1, 2, 3": period, fkmc and null_keys. Names would not do, because
// the output aliases repeat source column names and PostgreSQL resolves a name in GROUP BY to the
// source column first, which would group by the raw values.
QString groupPositions(const ArchiveSumSource& s) {
    QStringList positions;
    for (qsizetype i = 1; i <= keyColumns(s).size(); ++i)
        positions << QString::number(i);
    return positions.join(QStringLiteral(", "));
}

// SELECT of the grouped sums of the rows of |from| (aliased r), in the sums table's column order.
QString groupedRowsSql(const ArchiveSumSource& s, const Dialect& d, SumGrain grain, const QString& from) {
    QStringList columns = keyValues(s, d, grain, QStringLiteral("r"));
    const QStringList keys = keyColumns(s);
    // The aliases let pgRemove address the grouped rows by the sums table's own column names.
    for (qsizetype i = 0; i < columns.size(); ++i)
        columns[i] += QStringLiteral(" AS ") + keys[i];
    columns << QStringLiteral("COUNT(*) AS lines");
    for (const SumMeasure& m : s.measures)
        columns << QStringLiteral("SUM(%1) AS %2").arg(measureSql(m, QStringLiteral("r")), QString::fromLatin1(m.column));
    // In key order, so two workstations' upserts lock the shared sums rows in the same order.
    return QStringLiteral("SELECT %1 FROM %2 r WHERE %3 IS NOT NULL GROUP BY %4 ORDER BY %4")
        .arg(columns.join(QStringLiteral(", ")), from, time(s, QStringLiteral("r")), groupPositions(s));
}

QString allColumns(const ArchiveSumSource& s) { return (keyColumns(s) + measureColumns(s)).join(QStringLiteral(", ")); }

// Adds a change to the sums: existing rows grow, new keys get a row.
QString upsertTail(const ArchiveSumSource& s, const QString& table, bool qualified) {
    QStringList sets;
    for (const QString& c : measureColumns(s))
        sets << QStringLiteral("%1 = %2%1 + excluded.%1").arg(c, qualified ? table + QLatin1Char('.') : QString());
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg(keyColumns(s).join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
}

// SQLite: one row's change, with NEW or OLD as the row.
QString sqliteAddRow(const ArchiveSumSource& s, const Dialect& d, SumGrain grain) {
    const QString table = SumTable(s, grain);
    QStringList values = keyValues(s, d, grain, QStringLiteral("NEW"));
    values << QStringLiteral("1");
    for (const SumMeasure& m : s.measures)
        values << measureSql(m, QStringLiteral("NEW"));
    // INSERT takes a SELECT rather than VALUES so that the WHERE can drop a row without a time,
    // which has no period to be added to.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE %4 IS NOT NULL")
               .arg(table, allColumns(s), values.join(QStringLiteral(", ")), time(s, QStringLiteral("NEW"))) +
           upsertTail(s, table, false) + QStringLiteral(";");
}

QString sqliteRemoveRow(const ArchiveSumSource& s, const Dialect& d, SumGrain grain) {
    const QString table = SumTable(s, grain);
    const QStringList keys = keyColumns(s);
    // The old row's keys go through the same expressions as when it was added, so they lead back
    // to the same sums row. With a NULL time the period is NULL as well, the comparison matches
    // nothing and nothing is subtracted.
    const QStringList values = keyValues(s, d, grain, QStringLiteral("OLD"));
    QStringList match;
    for (qsizetype i = 0; i < keys.size(); ++i)
        match << keys[i] + QStringLiteral(" = ") + values[i];
    QStringList sets{QStringLiteral("lines = lines - 1")};
    for (const SumMeasure& m : s.measures)
        sets << QStringLiteral("%1 = %1 - %2").arg(QString::fromLatin1(m.column), measureSql(m, QStringLiteral("OLD")));
    // The sums row disappears with its last source row: lines goes from 1 to 0 and the DELETE
    // takes it. The DELETE looks only at the period of the changed row.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3; DELETE FROM %1 WHERE period_start = %4 AND lines <= 0;")
        .arg(table, sets.join(QStringLiteral(", ")), match.join(QStringLiteral(" AND ")), values.front());
}

// By the sums' prefix: one table may feed several sources (the first ones' prefix is their table).
QString triggerName(const ArchiveSumSource& s, const char* suffix) {
    return QString::fromLatin1(s.prefix) + QStringLiteral("_sums_") + QString::fromLatin1(suffix);
}

QStringList sqliteTriggers(const ArchiveSumSource& s, const Dialect& d) {
    const QString table = QString::fromLatin1(s.table);
    QString adds, removes;
    // One trigger serves all grains of a source, so its body strings together one statement group
    // for each grain.
    for (SumGrain g : s.grains) {
        adds += sqliteAddRow(s, d, g);
        removes += sqliteRemoveRow(s, d, g);
    }
    QStringList watched{QString::fromLatin1(s.timeColumn)};
    for (const SumKey& k : s.keys)
        watched << QString::fromLatin1(k.column);
    for (const char* c : s.measuredColumns)
        watched << QString::fromLatin1(c);
    QStringList statements;
    for (const char* suffix : {"ai", "ad", "au"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(s, suffix);
    // An update first takes the old row out and then adds the new one, which also covers a row
    // that moves to another period or key. UPDATE OF keeps the trigger quiet when a statement sets
    // none of the watched columns.
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END").arg(triggerName(s, "ai"), table, adds)
               << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END").arg(triggerName(s, "ad"), table, removes)
               << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
                      .arg(triggerName(s, "au"), watched.join(QStringLiteral(", ")), table, removes, adds);
    return statements;
}

// PostgreSQL: one statement's rows at once, from its transition table |from|.
QString pgAdd(const ArchiveSumSource& s, const Dialect& d, SumGrain grain, const QString& from) {
    const QString table = SumTable(s, grain);
    // The rows have to be grouped before the upsert: PostgreSQL raises an error when one ON
    // CONFLICT DO UPDATE statement hits the same row twice, as two new rows with equal keys would.
    return QStringLiteral("INSERT INTO %1 (%2) %3").arg(table, allColumns(s), groupedRowsSql(s, d, grain, from)) +
           upsertTail(s, table, true) + QStringLiteral(";");
}

QString pgRemove(const ArchiveSumSource& s, const Dialect& d, SumGrain grain, const QString& from) {
    const QString table = SumTable(s, grain);
    QStringList match;
    for (const QString& k : keyColumns(s))
        match << QStringLiteral("t.%1 = o.%1").arg(k);
    QStringList sets;
    for (const QString& c : measureColumns(s))
        sets << QStringLiteral("%1 = t.%1 - o.%1").arg(c);
    // Grouping matters here too, because UPDATE ... FROM applies just one joined row to each
    // target row; ungrouped, two deleted rows with the same keys would be subtracted once. The
    // DELETE is limited to the periods the changed rows fall in.
    return QStringLiteral("UPDATE %1 t SET %2 FROM (%3) o WHERE %4; "
                          "DELETE FROM %1 t WHERE t.lines <= 0 AND t.period_start IN (SELECT %5 FROM %6 r);")
        .arg(table, sets.join(QStringLiteral(", ")), groupedRowsSql(s, d, grain, from), match.join(QStringLiteral(" AND ")),
             bucketSql(d, grain, time(s, QStringLiteral("r"))), from);
}

QStringList pgTriggers(const ArchiveSumSource& s, const Dialect& d) {
    const QString table = QString::fromLatin1(s.table);
    // An update that leaves the summed columns alone (the handover's stamp) changes nothing.
    QStringList watched{QString::fromLatin1(s.timeColumn)};
    for (const SumKey& k : s.keys)
        watched << QString::fromLatin1(k.column);
    for (const char* c : s.measuredColumns)
        watched << QString::fromLatin1(c);
    QStringList oldSide, newSide;
    for (const QString& c : watched) {
        oldSide << QStringLiteral("o.") + c;
        newSide << QStringLiteral("n.") + c;
    }
    // A row counts as changed unless the other side holds it, by its unique key, unchanged; so a
    // changed key moves the row too.
    const QString key = QString::fromLatin1(s.rowKey);
    // IS NOT DISTINCT FROM treats two NULLs as equal, so a column that stays NULL does not make
    // its row look changed.
    const QString unchanged = QStringLiteral("n.%1 = o.%1 AND ROW(%2) IS NOT DISTINCT FROM ROW(%3)")
                                  .arg(key, oldSide.join(QStringLiteral(", ")), newSide.join(QStringLiteral(", ")));
    // These selects stand where a table name would, which is why they carry parentheses. If a
    // statement updates 100 rows and alters the amount of 3, only those 3 reach the sums, once as
    // old and once as new.
    const QString changedOld = QStringLiteral("(SELECT o.* FROM old_rows o WHERE NOT EXISTS (SELECT 1 FROM new_rows n WHERE %1))").arg(unchanged);
    const QString changedNew = QStringLiteral("(SELECT n.* FROM new_rows n WHERE NOT EXISTS (SELECT 1 FROM old_rows o WHERE %1))").arg(unchanged);
    QString added, removed, changed;
    for (SumGrain g : s.grains) {
        added += pgAdd(s, d, g, QStringLiteral("new_rows"));
        removed += pgRemove(s, d, g, QStringLiteral("old_rows"));
        changed += pgRemove(s, d, g, changedOld) + pgAdd(s, d, g, changedNew);
    }
    QStringList statements;
    const auto function = [&](const char* suffix, const QString& body) {
        // PostgreSQL ignores the return value of an AFTER trigger, so NULL will do. The $body$
        // quoting lets the statements keep their own single quotes.
        statements << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2 RETURN NULL; END $body$")
                          .arg(triggerName(s, suffix), body);
    };
    // The functions come before the triggers because CREATE TRIGGER needs its function to exist.
    function("ai", added);
    function("ad", removed);
    function("au", changed);
    for (const char* suffix : {"ai", "ad", "au"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(triggerName(s, suffix), table);
    // PostgreSQL does not allow transition tables on a trigger with a column list, so the update
    // trigger fires on every UPDATE and the unchanged test in its function does the filtering.
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                      .arg(triggerName(s, "ai"), table)
               << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                      .arg(triggerName(s, "ad"), table)
               << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                      .arg(triggerName(s, "au"), table);
    return statements;
}

int triggersPresent(Database& db, const ArchiveSumSource& s) {
    const Params names{triggerName(s, "ai"), triggerName(s, "ad"), triggerName(s, "au")};
    if (db.engine() == Engine::SQLite)
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)"), names).toInt();
    // to_regclass gives NULL for a table that does not exist, so the count is then 0 instead of an
    // error. The name is lowered because PostgreSQL folds unquoted names to lower case.
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = to_regclass(?) AND tgname IN (?, ?, ?)"),
                Params{QString::fromLatin1(s.table).toLower()} + names)
        .toInt();
}

}  // namespace

QStringList ArchiveSumTableNames() {
    QStringList names;
    for (const ArchiveSumSource* s : ArchiveSumSources())
        for (SumGrain g : s->grains)
            names << SumTable(*s, g).toLower();
    return names;
}

QStringList ArchiveSumTriggerNames() {
    QStringList names;
    for (const ArchiveSumSource* s : ArchiveSumSources())
        for (const char* suffix : {"ai", "ad", "au"})
            names << triggerName(*s, suffix);
    return names;
}

void CreateArchiveSums(Database& db) {
    RunWriteTransaction(db, [&] {
        for (const ArchiveSumSource* s : ArchiveSumSources()) {
            for (SumGrain g : s->grains) {
                // Tables and keys are set up before the triggers, whose upserts need a unique
                // index over exactly the key columns. An existing table is kept with its contents,
                // and nothing is filled in here; that is the task of RebuildArchiveSums.
                const TableDef& def = sumTableDef(*s, g);
                if (!db.tableExists(QString::fromLatin1(def.name)))
                    db.exec(Schema::createTableSql(db, def));
                for (const QString& statement : Schema::keyStatements(def))
                    db.exec(statement);
            }
            for (const QString& statement : db.engine() == Engine::SQLite ? sqliteTriggers(*s, db.dialect()) : pgTriggers(*s, db.dialect()))
                db.exec(statement);
        }
    });
}

// The sums tables stay but no longer follow their sources. ArchiveSumsInPlace then reports false,
// so the next EnsureArchiveSums creates the triggers again and rebuilds. PostgreSQL trigger names
// belong to a table, hence the ON.
void DropArchiveSumTriggers(Database& db) {
    for (const ArchiveSumSource* s : ArchiveSumSources())
        for (const char* suffix : {"ai", "ad", "au"})
            db.exec(db.engine() == Engine::SQLite
                        ? QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(*s, suffix)
                        : QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(triggerName(*s, suffix), QString::fromLatin1(s->table)));
}

void RebuildArchiveSums(Database& db) {
    RunWriteTransaction(db, [&] {
        for (const ArchiveSumSource* s : ArchiveSumSources()) {
            const auto has = [&](SumGrain g) { return std::find(s->grains.begin(), s->grains.end(), g) != s->grains.end(); };
            for (SumGrain g : s->grains) {
                const QString table = SumTable(*s, g);
                db.exec(QStringLiteral("DELETE FROM ") + table);
                // The month table is already emptied at this point but is filled only after the
                // loop, when the days are complete. A source with months and no days would take
                // its months straight from the source rows.
                if (g == SumGrain::Month && has(SumGrain::Day))
                    continue;  // added up from the days below
                db.exec(QStringLiteral("INSERT INTO %1 (%2) %3")
                            .arg(table, allColumns(*s), groupedRowsSql(*s, db.dialect(), g, QString::fromLatin1(s->table))));
            }
            if (!has(SumGrain::Day) || !has(SumGrain::Month))
                continue;
            // Months add up their days.
            QStringList columns{bucketSql(db.dialect(), SumGrain::Month, QStringLiteral("period_start"))};
            // The first key, period_start, gives way to the month's start; the others are copied
            // from the day rows, where NULLs are already replaced and recorded in null_keys. Two
            // days with 2 and 3 lines and amounts of 100 and 250 under the same keys become one
            // month row with 5 and 350.
            const QStringList keys = keyColumns(*s);
            columns << keys.mid(1);
            for (const QString& c : measureColumns(*s))
                columns << QStringLiteral("SUM(%1)").arg(c);
            db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 GROUP BY %5")
                        .arg(SumTable(*s, SumGrain::Month), allColumns(*s), columns.join(QStringLiteral(", ")),
                             SumTable(*s, SumGrain::Day), groupPositions(*s)));
        }
    });
}

bool ArchiveSumsInPlace(Database& db) {
    for (const ArchiveSumSource* s : ArchiveSumSources()) {
        for (SumGrain g : s->grains)
            if (!db.tableExists(SumTable(*s, g)))
                return false;
        // Three triggers are expected per source, for insert, delete and update. Only their
        // existence is tested, so after a change to a source's keys or expressions this still
        // returns true and a rebuild has to be started separately.
        if (triggersPresent(db, *s) != 3)
            return false;
    }
    return true;
}

bool EnsureArchiveSums(Database& db) {
    if (ArchiveSumsInPlace(db))
        return false;
    // Creating alone is not enough, since the triggers count only changes made after them; the
    // rebuild brings in the rows that were there before. The return value tells the caller whether
    // this work was done.
    RunWriteTransaction(db, [&] {
        CreateArchiveSums(db);
        RebuildArchiveSums(db);
    });
    return true;
}

}  // namespace qarvo
