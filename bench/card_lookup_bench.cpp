// Cost of finding a member by card number (any letter case) among 20,000 members, and of
// checking a card password. Prints the query plan of the lookup once.
#include "data/database.h"
#include "data/password_hash.h"
#include "data/schema.h"
#include "fresh_database.h"
#include "members/members.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;

namespace {

// Times the two steps of accepting a card, finding its member and checking its password, each by
// itself. The lookup runs on a filled member table that is built once and kept. The password check
// needs no database, only a hash made before its loop.
constexpr int kMembers = 20000;

struct ShopWithManyMembers : bench::FreshDatabase {
    ShopWithManyMembers() {
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1.2, 'VIP')"));
        // Card numbers are stored as "Ab000123" while the lookup asks for "aB000123", so an exact
        // comparison would find nothing.
        for (int i = 0; i < kMembers; ++i)
            db->exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hydj, hyfl, Status, czje) "
                                    "VALUES (?, ?, ?, ?, '0001', 'CZ', 'KY', 100)"),
                     {QStringLiteral("24%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Ab%1").arg(i, 6, 10, QLatin1Char('0')),
                      QStringLiteral("S%1").arg(i), QStringLiteral("会员%1").arg(i)});
        t.commit();
    }
};

void BM_CardLookupIgnoringCase(benchmark::State& state) {
    static ShopWithManyMembers shop;
    static bool planShown = false;
    if (!planShown) {
        planShown = true;
        // Explains the SQL written here, not the statement inside FindMemberByCard; if that one
        // changes, this text must follow for the plan to mean anything.
        for (const Row& row : shop.db->query(QStringLiteral("EXPLAIN QUERY PLAN SELECT Id FROM hy WHERE LOWER(hybh) = LOWER(?)"),
                                             {QStringLiteral("AB012345")}))
            std::printf("plan: %s\n", qPrintable(row.text(QStringLiteral("detail"))));
    }
    int next = 0;
    for (auto _ : state) {
        // Strides through the members instead of reading neighbours: 0, 7919, 15838, 3757. As 7919
        // and 20,000 share no factor, the first 20,000 lookups each take a different member.
        const QString card = QStringLiteral("aB%1").arg((next++ * 7919) % kMembers, 6, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(FindMemberByCard(*shop.db, card));
    }
}
BENCHMARK(BM_CardLookupIgnoringCase)->Unit(benchmark::kMicrosecond);

void BM_CardPasswordCheck(benchmark::State& state) {
    // Hashed outside the loop, so only the check is timed, and with the matching password.
    const QString stored = HashPassword(QStringLiteral("246810"));
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordMatches(stored, QStringLiteral("246810")));
}
BENCHMARK(BM_CardPasswordCheck)->Unit(benchmark::kMillisecond);

}  // namespace
