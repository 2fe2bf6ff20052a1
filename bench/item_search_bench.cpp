// Cost of one keystroke's item search in the order window, over 5,000 items with stock rows.
#include "consumption/consumption_booking.h"
#include "data/database.h"
#include "data/schema.h"
#include "fresh_database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Times SearchSellableItems over 5,000 items in 20 categories, each item with a stock row. The
// constructor writes the shop before the loop starts; each pass then searches for the next text in
// kTyped and begins again after the tenth, so the reported time averages short and long texts.
struct ShopWithManyItems : bench::FreshDatabase {
    explicit ShopWithManyItems(int items) {
        // One transaction for all 10,020 inserts; without it SQLite would commit each row by
        // itself.
        Transaction t(*db);
        for (int c = 0; c < 20; ++c)
            db->exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES (?, ?, 'XMFL')"),
                     {QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(c)});
        for (int i = 0; i < items; ++i) {
            // Padded to four digits, so item 499 gets 0499, the last of the typed texts.
            const QString code = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            db->exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, xmlb, Xmdw, xmxsj, xmStop, xmxs, NOtVisible, xmxyfw) "
                                    "VALUES (?, ?, ?, ?, '份', 18, FALSE, TRUE, '0', ?)"),
                     {code, QStringLiteral("商品%1号").arg(i), QStringLiteral("SP%1H").arg(i),
                      QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0')), i % 3 == 0});
            // Stock runs from 0 to 49, so one item in fifty has none.
            db->exec(QStringLiteral("INSERT INTO kcmx (kcxmbm, kcxmsl) VALUES (?, ?)"), {code, i % 50});
        }
        t.commit();
    }
};

// Texts typed one keystroke at a time: a name, initials, a code.
const char* const kTyped[] = {"商", "商品1", "商品12", "S", "SP4", "SP49", "0", "04", "049", "0499"};

void BM_ItemSearchPerKeystroke(benchmark::State& state) {
    ShopWithManyItems shop(5000);
    size_t next = 0;
    for (auto _ : state) {
        const QString text = QString::fromUtf8(kTyped[next++ % std::size(kTyped)]);
        benchmark::DoNotOptimize(SearchSellableItems(*shop.db, text, true));
    }
}
BENCHMARK(BM_ItemSearchPerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
