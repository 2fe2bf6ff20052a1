// Fingerprint templates (sealing, gallery, enrolment), the router and the engine start, through the
// simulated engine on both databases.
#include "data/settings_file.h"
#include "members/card_swipe.h"
#include "members/fingerprint_start.h"
#include "members/points.h"
#include "members/recharge.h"
#include "members/withdrawal.h"
#include "support/refused_writes.h"
#include "members/fingerprint_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qarvo;
using namespace qarvo::test;

namespace {

using Kind = FingerprintEvent::Kind;

TEST(FingerprintSealing, OpensOnlyForItsMemberWithItsKeyAndUnchanged) {
    const FingerprintKey key = FingerprintKey::random();
    const QByteArray plain = SimulatedMatcher::templateOf(QStringLiteral("右手食指"));
    // The member key goes into the seal next to the template, so opening needs both the same
    // FingerprintKey and the same member key. The refusals below change one of these at a time.
    QByteArray sealed = key.seal(kKeyFrom2022, plain);
    EXPECT_FALSE(sealed.contains(plain));
    EXPECT_EQ(key.open(kKeyFrom2022, sealed), plain);
    EXPECT_FALSE(key.open(kKeyFrom2025, sealed));  // copied to another member's row
    EXPECT_FALSE(FingerprintKey::random().open(kKeyFrom2022, sealed));
    // A single flipped bit in the middle must be enough for a refusal. A seal that only hid the
    // bytes would open here and yield a slightly wrong template.
    sealed[sealed.size() / 2] = static_cast<char>(sealed[sealed.size() / 2] ^ 1);
    EXPECT_FALSE(key.open(kKeyFrom2022, sealed));
    // Input too short to be a sealed template has to give no value, just like a failed check.
    EXPECT_FALSE(key.open(kKeyFrom2022, QByteArray("short")));
}

TEST(FingerprintSealing, TheKeyFileIsOwnerOnlyAndReadBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath(kFingerprintKeyFile);
    const auto made = FingerprintKey::create(file);
    ASSERT_TRUE(made);
    // The mask keeps the group read, group write and other read bits, so one of them being set
    // makes the result non-zero. The owner's bits are not looked at.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup), 0);
    const auto loaded = FingerprintKey::load(file);
    ASSERT_TRUE(loaded);
    // The key still in memory seals and the one read from the file opens, which works only if the
    // file holds the same key.
    EXPECT_EQ(loaded->open(kKeyFrom2009, made->seal(kKeyFrom2009, "t")), QByteArray("t"));
}

// Events reach only the window on top; closing it gives the engine back to the one below.
TEST(FingerprintRouterTest, HandsEachEventToTheWindowOnTop) {
    SimulatedMatcher matcher;
    // The template goes straight into the gallery, so the router is tested without a database.
    matcher.replace(kKeyFrom2009, SimulatedMatcher::templateOf(QStringLiteral("拇指")));
    FingerprintRouter router(matcher, FingerprintKey::random());
    QStringList heard;
    // Builds a listener that tags each match with the code of its window. The list then shows who
    // heard a press and in which order; events of other kinds are ignored.
    const auto listen = [&heard](const QString& code) {
        return [&heard, code](const FingerprintEvent& e) {
            if (e.kind == Kind::Matched)
                heard << code + QLatin1Char(':') + e.memberKey;
        };
    };
    const int members = router.open(kWithdrawalFingerCode, listen(kWithdrawalFingerCode)).ticket;
    // The second open puts the points window on top, so the withdrawal window keeps its ticket but
    // hears nothing until this one is closed.
    const int points = router.open(kPointsFingerCode, listen(kPointsFingerCode)).ticket;
    EXPECT_EQ(router.currentCode(), kPointsFingerCode);
    matcher.press(QStringLiteral("拇指"));
    router.close(points);
    // Closing the top window must start the engine again for the one below; without that, the
    // withdrawal window would wait for presses that never arrive.
    EXPECT_TRUE(matcher.identifying());
    matcher.press(QStringLiteral("拇指"));
    // The code decides the mode: opening with the enrolment code switches the engine from
    // identifying to collecting presses.
    const int enrol = router.open(kEnrolFingerCode, listen(kEnrolFingerCode)).ticket;
    EXPECT_TRUE(matcher.enrolling());
    EXPECT_FALSE(router.restart(members));  // only the window on top owns the engine
    router.close(enrol);
    router.close(members);
    EXPECT_FALSE(matcher.press(QStringLiteral("拇指")));  // nobody waits: nothing happens
    // The first press went to the points window while it was on top, the second to the withdrawal
    // window once it was uncovered. The third came after the last close and left no entry.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("CJJF:0912310001"), QStringLiteral("HYQX:0912310001")}));
    EXPECT_EQ(router.currentCode(), QString());
}

TEST(FingerprintTexts, StatusLinesOfTheWindows) {
    struct Case {
        QString code;
        FingerprintStatus status;
        const char* text;
    };
    // The text depends on the window as well as the status: Accepted reads differently for the
    // swipe and the recharge, and the withdrawal shows nothing while searching.
    const Case cases[] = {
        {kSwipeFingerCode, FingerprintStatus::Waiting, "请进行指纹压按。。。"},
        {kSwipeFingerCode, FingerprintStatus::Searching, "请稍后，正在指纹库搜索中。。"},
        {kWithdrawalFingerCode, FingerprintStatus::Searching, ""},
        {kPointsFingerCode, FingerprintStatus::NoMatch, "查找失败,请继续压按指纹仪.."},
        {kPointsFingerCode, FingerprintStatus::Unusable, "压按指纹仪无效,请继续.."},
        {kSwipeFingerCode, FingerprintStatus::Accepted, "已成功匹配该指纹信息，请确认是否正确！"},
        {kRechargeFingerCode, FingerprintStatus::Accepted, "已成功匹配到该指纹信息！"},
        {kWithdrawalFingerCode, FingerprintStatus::Refused, "未找到该指纹匹配的信息,请继续.."},
        {kRechargeFingerCode, FingerprintStatus::Refused, "未匹配到该指纹信息，请继续压按..."},
    };
    // The expected text is added to the failure message, since the loop alone would not tell which
    // case broke.
    for (const Case& c : cases)
        EXPECT_EQ(FingerprintStatusText(c.code, c.status), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(EnrolPressText(2, false), QStringLiteral("第2次压按(指纹质量不是太好)"));
    EXPECT_EQ(EnrolNoteText(5), QStringLiteral("初次登记时需5次压按手指"));
}

TEST(SimulatedEnrolment, ThreePressesOfOneFingerMakeATemplate) {
    SimulatedMatcher matcher;
    std::vector<FingerprintEvent> events;
    matcher.setListener([&events](const FingerprintEvent& e) { events.push_back(e); });
    matcher.beginEnrolment();
    matcher.press(QStringLiteral("食指"));
    matcher.press(QStringLiteral("食指"), SimulatedPress::Poor);
    matcher.press(QStringLiteral("食指"));
    // Three presses give four events: one for each press and then the finished template. The poor
    // second press is reported as such but still counts.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].press, 2);
    EXPECT_FALSE(events[1].goodQuality);
    EXPECT_EQ(events[3].kind, Kind::Enrolled);
    EXPECT_EQ(events[3].templateBytes, SimulatedMatcher::templateOf(QStringLiteral("食指")));
    // Emptied so that the last event belongs to the new attempt and not to the template made
    // above.
    events.clear();
    matcher.beginEnrolment();
    matcher.press(QStringLiteral("食指"));
    // A different finger among the three must spoil the attempt, or a template could mix two
    // fingers.
    matcher.press(QStringLiteral("拇指"));
    matcher.press(QStringLiteral("食指"));
    EXPECT_EQ(events.back().kind, Kind::EnrolFailed);
    matcher.beginEnrolment();
    // An unusable press ends the attempt at once, without waiting for the remaining two, and the
    // matcher stops enrolling until it is told to begin again.
    matcher.press(QStringLiteral("食指"), SimulatedPress::Unusable);
    EXPECT_EQ(events.back().kind, Kind::EnrolFailed);
    EXPECT_FALSE(matcher.enrolling());
}

// Gives these tests a suite name of their own, so that INSTANTIATE_ENGINES at the end can run them
// on the database engines.
class FingerprintStore : public FingerprintTest {};

TEST_P(FingerprintStore, KeysAreTextSoLargeAndZeroLedKeysIdentify) {
    ASSERT_TRUE(enrol(kKeyFrom2022, QStringLiteral("左手食指")).ok);
    ASSERT_TRUE(enrol(kKeyFrom2025, QStringLiteral("右手食指")).ok);
    ASSERT_TRUE(enrol(kKeyFrom2009, QStringLiteral("右手拇指")).ok);
    // The gallery as another workstation's start loads it.
    const GalleryLoad load = reloadGallery();
    // The reload removes the three members from the gallery first, so the matches below come from
    // the stored rows, opened again with the key, and not from the enrolment itself.
    EXPECT_EQ(load.loaded, 3);
    EXPECT_EQ(load.skipped, 0);
    EXPECT_EQ(identify(QStringLiteral("左手食指")).memberKey, kKeyFrom2022);
    EXPECT_EQ(identify(QStringLiteral("右手食指")).memberKey, kKeyFrom2025);
    EXPECT_EQ(identify(QStringLiteral("右手拇指")).memberKey, kKeyFrom2009);
    // This finger was never enrolled. The next line presses an enrolled one badly, which must be
    // reported as unusable and not as unknown.
    EXPECT_EQ(identify(QStringLiteral("右手中指")).kind, Kind::NoMatch);
    EXPECT_EQ(identify(QStringLiteral("右手拇指"), SimulatedPress::Unusable).kind, Kind::Unusable);
    EXPECT_FALSE(storedTemplate(kKeyFrom2009).contains(SimulatedMatcher::templateOf(QStringLiteral("右手拇指"))));
}

TEST_P(FingerprintStore, EnrollingTwiceKeepsTheNewestInTableAndGallery) {
    ASSERT_TRUE(enrol(kKeyFrom2022, QStringLiteral("左手食指")).ok);
    const OpResult again = enrol(kKeyFrom2022, QStringLiteral("右手中指"));
    EXPECT_EQ(again.message, QStringLiteral("已成功存入数据库！"));
    // The second enrolment replaces the row; two rows for a member would leave it open which
    // template a later start loads.
    EXPECT_EQ(templateRows(kKeyFrom2022), 1);
    EXPECT_EQ(key.open(kKeyFrom2022, storedTemplate(kKeyFrom2022)), SimulatedMatcher::templateOf(QStringLiteral("右手中指")));
    // Table and gallery have to agree: one entry remains, the old finger is forgotten at once and
    // the new one matches without a reload.
    EXPECT_EQ(matcher.gallerySize(), 1);
    EXPECT_EQ(identify(QStringLiteral("左手食指")).kind, Kind::NoMatch);
    EXPECT_EQ(identify(QStringLiteral("右手中指")).memberKey, kKeyFrom2022);
}

TEST_P(FingerprintStore, AFailedEnrolmentKeepsTheOldTemplate) {
    ASSERT_TRUE(enrol(kKeyFrom2022, QStringLiteral("左手食指")).ok);
    const QByteArray before = storedTemplate(kKeyFrom2022);
    // The refusal is set up after the first enrolment, so only the second save fails and there is
    // an old template to lose.
    RefuseInserts(db(), QStringLiteral("HyFinger"), QStringLiteral("Fingerid"));
    db().exec(QStringLiteral("INSERT INTO test_refused (v) VALUES (?)"), {kKeyFrom2022});
    const OpResult failed = enrol(kKeyFrom2022, QStringLiteral("右手中指"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, QStringLiteral("存入数据库失败，请重新进行压按提取！"));
    // The old row must survive byte for byte, so a save may not leave it deleted when the insert
    // fails.
    EXPECT_EQ(storedTemplate(kKeyFrom2022), before);
    // The gallery must not run ahead of the table: had the new template been put in before the
    // write succeeded, the new finger would match until the next start only.
    EXPECT_EQ(identify(QStringLiteral("左手食指")).memberKey, kKeyFrom2022);
    EXPECT_EQ(identify(QStringLiteral("右手中指")).kind, Kind::NoMatch);
}

TEST_P(FingerprintStore, ATemplateThatDoesNotOpenIsSkipped) {
    ASSERT_TRUE(enrol(kKeyFrom2022, QStringLiteral("左手食指")).ok);
    ASSERT_TRUE(enrol(kKeyFrom2025, QStringLiteral("右手食指")).ok);
    // 2009's row: 2022's sealed template copied over, so it would match 2022's finger.
    db().exec(QStringLiteral("INSERT INTO HyFinger (Fingerid, FingerPic) VALUES (?, ?)"), {kKeyFrom2009, storedTemplate(kKeyFrom2022)});
    QByteArray tampered = storedTemplate(kKeyFrom2025);
    // One changed bit is enough to make the seal refuse. Byte 30 needs a stored value of at least
    // 31 bytes.
    tampered[30] = static_cast<char>(tampered[30] ^ 0x40);
    db().exec(QStringLiteral("UPDATE HyFinger SET FingerPic = ? WHERE Fingerid = ?"), {tampered, kKeyFrom2025});
    const GalleryLoad load = reloadGallery();
    // Of three rows only 2022's own opens. The row of 2009 was sealed for another member and that
    // of 2025 was altered; both are counted and passed over without stopping the load.
    EXPECT_EQ(load.loaded, 1);
    EXPECT_EQ(load.skipped, 2);
    // Had the copied row been accepted, this finger could have identified the wrong member.
    EXPECT_EQ(identify(QStringLiteral("左手食指")).memberKey, kKeyFrom2022);
    EXPECT_EQ(identify(QStringLiteral("右手食指")).kind, Kind::NoMatch);
}

// Loads by key: swipe and recharge skip the card's state; withdrawal and points keep their checks.
TEST_P(FingerprintStore, LoadsByKeyFollowTheirWindows) {
    for (const QString& k : {kKeyFrom2022, kKeyFrom2025, kKeyFrom2009})
        ASSERT_TRUE(enrol(k, k).ok);
    // This card is in state JY, not KY as the other two are, and the swipe takes it all the same.
    const SwipeLookup stopped = FindSwipeMemberByKey(db(), kKeyFrom2009);
    ASSERT_TRUE(stopped.result.ok);
    EXPECT_FALSE(stopped.needsPassword);
    EXPECT_FALSE(FindSwipeMemberByKey(db(), kKeyFrom2022).needsPassword);  // the card's password is not asked
    EXPECT_TRUE(LoadRechargeMemberByKey(db(), kKeyFrom2009).result.ok);
    EXPECT_FALSE(LoadWithdrawalMemberByKey(db(), kKeyFrom2009).result.ok);
    EXPECT_FALSE(LoadWithdrawalMemberByKey(db(), kKeyFrom2025).result.ok);  // a discount card
    EXPECT_TRUE(LoadWithdrawalMemberByKey(db(), kKeyFrom2022).result.ok);
    EXPECT_EQ(FindPointsMemberByKey(db(), kKeyFrom2009).member->cardNo, QStringLiteral("8003"));
    // A member deleted while his template is still in the gallery is refused.
    db().exec(QStringLiteral("DELETE FROM hy WHERE Id = ?"), {kKeyFrom2022});
    EXPECT_EQ(FindSwipeMemberByKey(db(), kKeyFrom2022).result.message, kFingerprintMemberRefusedText);
    EXPECT_EQ(LoadRechargeMemberByKey(db(), kKeyFrom2022).result.message, kFingerprintMemberRefusedText);
    EXPECT_EQ(FindPointsMemberByKey(db(), kKeyFrom2022).result.message, QStringLiteral("该客户信息不存在！"));
    // The withdrawal refuses with an empty message, unlike the other three loads, so its window
    // has no text from here to show.
    EXPECT_EQ(LoadWithdrawalMemberByKey(db(), kKeyFrom2022).result.message, QString());
}

// The key file: made while no template exists, never made again while templates exist.
TEST_P(FingerprintStore, StartNeedsTheInstallationKeyOnceTemplatesExist) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    // The backend is named in the settings of this folder, since a folder without the entry counts
    // as using libfprint.
    folder.system().setText(kFingerprintSection, QStringLiteral("Backend"), QStringLiteral("simulated"));
    FingerprintStart first = StartFingerprints(db(), folder, std::make_unique<SimulatedMatcher>());
    ASSERT_EQ(first.code, FingerprintStartCode::Ready);
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(kFingerprintKeyFile)));
    const auto installed = FingerprintKey::load(folder.filePath(kFingerprintKeyFile));
    // Sealed with the key read back from the file, so that a template now exists which depends on
    // that very file.
    ASSERT_TRUE(SaveEnrolledTemplate(db(), *installed, *first.matcher, kKeyFrom2022, "t").ok);

    // With a template stored, a new key would hide the loss of the old one, which the rows still
    // need. The start must therefore fail, give no router and leave the file missing.
    ASSERT_TRUE(QFile::remove(folder.filePath(kFingerprintKeyFile)));
    const FingerprintStart without = StartFingerprints(db(), folder, std::make_unique<SimulatedMatcher>());
    EXPECT_EQ(without.code, FingerprintStartCode::NoDriver);
    EXPECT_EQ(without.message, QStringLiteral("指纹仪驱动加载错误，请重新安装驱动后重新启动本软件！"));
    EXPECT_FALSE(without.router);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(kFingerprintKeyFile)));
    const OpResult check = CheckFingerprintSetup(db(), folder, false);
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.message.contains(kFingerprintKeyFile)) << check.message.toStdString();

    ASSERT_TRUE(FingerprintKey::create(folder.filePath(kFingerprintKeyFile)));  // a key, but not the installation's
    const FingerprintStart wrongKey = StartFingerprints(db(), folder, std::make_unique<SimulatedMatcher>());
    EXPECT_EQ(wrongKey.code, FingerprintStartCode::Ready);
    // A wrong key does not stop the start; it shows only in the count of skipped templates. The
    // setup check below passes as well, although the one template could not be opened.
    EXPECT_EQ(wrongKey.gallery.skipped, 1);
    EXPECT_TRUE(CheckFingerprintSetup(db(), folder, false).ok);
}

TEST_P(FingerprintStore, StartWithoutTheReaderLibraryOrDevice) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    EXPECT_EQ(ReadFingerprintBackend(folder.system()), FingerprintBackend::LibFprint);
    // With the library built in, the outcome depends on the machine's devices, so only a build
    // without it has a fixed answer.
    if (LibFprintBuiltIn())
        GTEST_SKIP() << "built with libfprint";
    const FingerprintStart start = StartFingerprints(db(), folder, MakeFingerprintMatcher(FingerprintBackend::LibFprint));
    EXPECT_EQ(start.code, FingerprintStartCode::NoDriver);
    EXPECT_EQ(CheckFingerprintSetup(db(), folder, false).message, FingerprintStartMessage(FingerprintStartCode::NoDriver));
}

INSTANTIATE_ENGINES(FingerprintStore);

}  // namespace
