#pragma once
// Per-day and per-month sums of the archived lines (lbxf by jzsj) and payments (Fkmx by Created),
// so a report reads a year as twelve month rows instead of a million lines. Triggers on the
// archive keep them exact inside whatever transaction writes it (settlement, cancellation,
// clearing), so no caller has to remember them.

#include <QString>
#include <vector>

namespace qarvo {

class Database;

struct SumKey {
    const char* column;
    bool number = false;  // stored as 0 instead of '' when the line has NULL
};

struct SumMeasure {
    const char* column;      // column of the sums table
    const char* expression;  // over one archive row, columns written as r.<name>
};

// One archive table and what is summed of it. Keys keep NULL apart from ''/0 through the bit
// mask null_keys, so the sums group exactly as the lines do.
struct ArchiveSumSource {
    const char* table;
    const char* timeColumn;
    const char* prefix;  // sums tables <prefix>_day_sums and <prefix>_month_sums
    std::vector<SumKey> keys;
    std::vector<SumMeasure> measures;
    std::vector<const char*> measuredColumns;  // archive columns the measures read
};

const ArchiveSumSource& LineSums();     // lbxf by jzsj
const ArchiveSumSource& PaymentSums();  // Fkmx by Created

enum class SumGrain { Day, Month };
QString SumTable(const ArchiveSumSource& source, SumGrain grain);

// SQL over an archive row aliased |alias|: the stored key value and the null_keys mask.
QString SumKeyValueSql(const SumKey& key, const QString& alias);
QString NullKeysSql(const ArchiveSumSource& source, const QString& alias);
// The null_keys bits of |columns| (key columns of |source|).
int NullKeyMask(const ArchiveSumSource& source, const QStringList& columns);

// The tables of the sums, and the names of their triggers (on PostgreSQL each trigger's function
// has its trigger's name), all in lower case.
QStringList ArchiveSumTableNames();
QStringList ArchiveSumTriggerNames();

// Tables, keys and triggers, replacing the triggers; inside the caller's transaction.
void CreateArchiveSums(Database& db);
// Drops the triggers, for a bulk load that creates them again and rebuilds after.
void DropArchiveSumTriggers(Database& db);
// Recomputes every sum from the archive, in one transaction.
void RebuildArchiveSums(Database& db);
// Tables and triggers are all there.
bool ArchiveSumsInPlace(Database& db);
// Creates what is missing and rebuilds then; nothing when all is in place. True when it rebuilt.
bool EnsureArchiveSums(Database& db);

}  // namespace qarvo
