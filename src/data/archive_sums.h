#pragma once
// Per-day and per-month sums of the archived lines (lbxf by jzsj), payments (Fkmx by Created) and
// bills (Jzzd by jzsj), so a report reads a year as twelve month rows instead of a million lines;
// and each member's all-time totals of recharges (hycz) and card payments (Fkmx), so a card
// analysis reads one row per member and only the few lines after its period. Triggers on the
// source tables keep them exact inside whatever transaction writes them (settlement,
// cancellation, clearing, recharge), so no caller has to remember them.

#include <QString>
#include <vector>

namespace qarvo {

class Database;

struct SumKey {
    const char* column;
    bool number = false;  // stored as 0 instead of '' when the line has NULL
};

// Day and month rows keyed by the start of the period; Total rows hold all time in one
// period_start of its own (kTotalPeriodStart).
enum class SumGrain { Day, Month, Total };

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
    std::vector<SumGrain> grains = {SumGrain::Day, SumGrain::Month};
    const char* rowKey = "row_key";  // unique per row: pairs a row's old and new side in an update
};

const ArchiveSumSource& LineSums();     // lbxf by jzsj
const ArchiveSumSource& PaymentSums();  // Fkmx by Created
const ArchiveSumSource& BillSums();     // Jzzd by jzsj, per member key and name
// All-time totals per member of the rows that have a time (the analyses count no row without).
const ArchiveSumSource& MemberRechargeSums();  // hycz per CzHyId
const ArchiveSumSource& MemberPaymentSums();   // Fkmx per Fkkhbh and Fkzs
// Every source, in the order the triggers and rebuilds go.
const std::vector<const ArchiveSumSource*>& ArchiveSumSources();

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
