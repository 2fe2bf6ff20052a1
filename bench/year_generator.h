#pragma once
// One year of a busy shop for benchmarks: about 300,000 settled bills with 1,500,000 lines, 1,000
// members, 200 items in 10 categories, 30 technicians, recharges, withdrawals, commission lines
// and two handovers a day. Everything is derived from the seed, so a seed and a scale always give
// the same shop; the bills keep the settlement's own sums (payments = 应收, 消费总额 = 折扣 +
// 赠送 + 抹零 + 应收), rooms, commissions and shift stamps.

#include "data/database.h"

#include <QDate>
#include <memory>

namespace qarvo::bench {

struct YearShape {
    unsigned seed = 2024;
    double scale = 1.0;  // 0.001 for a test-sized year
    QDate firstDay{2024, 1, 1};
    int days = 366;

    int bills() const;
    int members() const;
    int recharges() const;
    int withdrawals() const;
    static constexpr int kLinesPerBill = 5;
    static constexpr int kItems = 200;
    static constexpr int kCategories = 10;
    static constexpr int kTechnicians = 30;
};

// Fills a database that holds only the built-in rows, in one transaction, by set-based inserts;
// the archive sums are rebuilt at the end instead of row by row.
void GenerateYear(Database& db, const YearShape& shape);

// The SQLite file of |shape| under the build tree's bench-cache folder, generated on first use.
std::unique_ptr<Database> OpenCachedYear(const YearShape& shape);

// The same year in its own schema of the PostgreSQL server named by QARVO_BENCH_PG (libpq style
// "host=... port=... dbname=... user=..."), generated on first use; null when it is not set.
std::unique_ptr<Database> OpenCachedYearOnServer(const YearShape& shape);

}  // namespace qarvo::bench
