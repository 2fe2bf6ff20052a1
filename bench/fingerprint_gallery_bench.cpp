// Starting the fingerprint engine of a large shop: reading and opening 20,000 sealed templates
// (1152 bytes each, the size a reader's template commonly has) into the simulated engine's gallery.
#include "data/database.h"
#include "data/schema.h"
#include "fresh_database.h"
#include "members/fingerprint_simulator.h"
#include "members/fingerprint_templates.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Fills a fresh database once with sealed templates, then times loading them all into a new
// matcher on each pass. The key that seals the rows lives in the same struct as the database, so
// the timed load opens them with the key they were written under.
constexpr int kTemplates = 20000;

struct ShopWithManyFingers : bench::FreshDatabase {
    FingerprintKey key = FingerprintKey::random();
    ShopWithManyFingers() {
        Transaction t(*db);
        for (int i = 0; i < kTemplates; ++i) {
            const QString memberKey = QStringLiteral("22%1").arg(i, 8, 10, QLatin1Char('0'));
            QByteArray templateBytes(1152, '\0');
            // Byte b is (i * 31 + b * 7) mod 256, so template 2 begins 62, 69, 76 and neighbouring
            // templates differ.
            for (int b = 0; b < templateBytes.size(); ++b)
                templateBytes[b] = static_cast<char>((i * 31 + b * 7) & 0xff);
            db->exec(QStringLiteral("INSERT INTO HyFinger (Fingerid, FingerPic) VALUES (?, ?)"),
                     {memberKey, key.seal(memberKey, templateBytes)});
        }
        t.commit();
    }
};

void BM_LoadSealedGallery(benchmark::State& state) {
    // Static, so the 20,000 rows are written once even when the library calls this function again
    // to settle its iteration count.
    static ShopWithManyFingers shop;
    for (auto _ : state) {
        SimulatedMatcher matcher;
        const GalleryLoad load = LoadFingerprintGallery(*shop.db, shop.key, matcher);
        if (load.loaded != kTemplates)
            state.SkipWithError("not every template opened");
        benchmark::DoNotOptimize(matcher.gallerySize());
    }
}
BENCHMARK(BM_LoadSealedGallery)->Unit(benchmark::kMillisecond);

}  // namespace
