#pragma once
// Members with fingerprints through the simulated engine: three members whose keys are no 32-bit
// numbers or start with a zero, one level, and a router installed for the windows.

#include "members/fingerprint_router.h"
#include "members/fingerprint_simulator.h"
#include "members/fingerprint_templates.h"
#include "support/test_db.h"

#include <optional>

namespace qarvo::test {

inline const QString kKeyFrom2022 = QStringLiteral("2203150001");  // above 2^31
inline const QString kKeyFrom2025 = QStringLiteral("2512319999");
inline const QString kKeyFrom2009 = QStringLiteral("0912310001");  // a leading zero

class FingerprintTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, ZkUse) VALUES ('0001', '银卡', 1.2, 'VIP', 1, TRUE)"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hydj, hyfl, hyflms, Status, czje, Kcsje, dqjf, Ktz, kjf, hymm) VALUES "
                                 "(?, '8001', 'S8001', '张伟', '0001', 'CZ', '储值卡', 'KY', 100, 100, 12, FALSE, TRUE, 'secret'), "
                                 "(?, '8002', 'S8002', '王芳', '0001', 'ZK', '折扣卡', 'KY', 0, 0, 0, FALSE, FALSE, ''), "
                                 "(?, '8003', 'S8003', '李娜', '0001', 'CZ', '储值卡', 'JY', 50, 50, 3, FALSE, TRUE, '')"),
                  {kKeyFrom2022, kKeyFrom2025, kKeyFrom2009});
        router.emplace(matcher, key);
        InstallFingerprintRouter(&*router);
    }
    void TearDown() override {
        InstallFingerprintRouter(nullptr);
        router.reset();
        EngineTest::TearDown();
    }

    OpResult enrol(const QString& memberKey, const QString& finger) {
        return SaveEnrolledTemplate(db(), key, matcher, memberKey, SimulatedMatcher::templateOf(finger));
    }

    // The event one press of |finger| gives a window identifying with |code|.
    FingerprintEvent identify(const QString& finger, SimulatedPress kind = SimulatedPress::Good,
                              const QString& code = kSwipeFingerCode) {
        FingerprintEvent last;
        const int ticket = router->open(code, [&last](const FingerprintEvent& e) { last = e; }).ticket;
        matcher.press(finger, kind);
        router->close(ticket);
        return last;
    }

    // An empty gallery filled from the table, as a workstation's start does.
    GalleryLoad reloadGallery() {
        for (const QString& k : {kKeyFrom2022, kKeyFrom2025, kKeyFrom2009})
            matcher.remove(k);
        return LoadFingerprintGallery(db(), key, matcher);
    }

    QByteArray storedTemplate(const QString& memberKey) {
        const auto row = db().queryOne(QStringLiteral("SELECT FingerPic FROM HyFinger WHERE Fingerid = ?"), {memberKey});
        return row ? row->bytes(QStringLiteral("FingerPic")) : QByteArray();
    }
    int templateRows(const QString& memberKey) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM HyFinger WHERE Fingerid = ?"), {memberKey}).toInt();
    }

    FingerprintKey key = FingerprintKey::random();
    SimulatedMatcher matcher;
    std::optional<FingerprintRouter> router;
};

}  // namespace qarvo::test
