/*
 * Checks the member functions without windows: lookup, search, range filters, deletion, card
 * masking and the list settings. SetUp seeds two levels, five members and one fingerprint, picked
 * so that a wrong condition changes the cards found. Two of the members are special: the NOCARD
 * placeholder, which lookup and search must pass over, and 9004, whose level has no row. The
 * deletion tests check the returned message, the prompter and the remaining rows together, because
 * a refusal must come without a question and without a change.
 */
#include "data/settings_file.h"
#include "members/members.h"
#include "support/signed_in_test.h"

#include <QMap>

using namespace qarvo;

class MemberTest : public test::SignedInTest {
protected:
    MemberTest() : SignedInTest({QStringLiteral("schy"), QStringLiteral("hy_xgsc"), QStringLiteral("hy_hycx")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp leaves only that function, so without this return the inserts
        // below would still run.
        if (IsSkipped())
            return;
        // Level 0001 has ratio 1.2 and forces it, level 0002 has ratio 1 and does not. There is no
        // 0009, the level that 9004 refers to.
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, ZkUse) VALUES "
                                 "('0001', '金卡', 1.2, 'VIP', 1, TRUE), ('0002', '银卡', 1, 'VIP', 1, FALSE)"));
        struct M { const char* id; const char* card; const char* name; const char* phone; const char* address;
                   const char* level; const char* type; const char* status; const char* created; };
        // The creation times sit on the edges of a day: 8002 at the last second of 5 January, 9003
        // one second later at midnight. A date bound that compares with the wrong time of day
        // moves one of them across. The phones matter as well, since a text search looks at them
        // along with the card numbers.
        const M members[] = {
            {"2401010000", "8001", "张伟", "13900001111", "东城路1号", "0001", "CZ", "KY", "2024-01-01 10:00:00"},
            {"2401050000", "8002", "王芳", "13900002222", "西城路8号", "0002", "ZK", "GS", "2024-01-05 23:59:59"},
            {"2401060000", "9003", "刘强", "13700003333", "东城路9号", "0001", "YZ", "KY", "2024-01-06 00:00:00"},
            {"2401070000", "9004", "李静", "13600004444", "南路", "0009", "CZ", "KY", "2024-01-07 12:00:00"},  // level gone
            {"0000000000", "NOCARD", "无卡客户", "13900009999", "东城路", "0001", "CZ", "KY", "2024-01-01 00:00:00"},
        };
        for (const M& m : members) {
            const QString name = QString::fromUtf8(m.name);
            // The card number fills both hybh and CardNum. Each member starts with a balance of
            // 100 and 5 points, which the range test changes for two of them.
            db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, hydh, hydz, hydj, hyfl, Status, Created, "
                                     "czje, dqjf) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 100, 5)"),
                      {QString::fromLatin1(m.id), QString::fromLatin1(m.card), QString::fromLatin1(m.card), name,
                       PinyinOf(name), QString::fromLatin1(m.phone), QString::fromUtf8(m.address),
                       QString::fromLatin1(m.level), QString::fromLatin1(m.type), QString::fromLatin1(m.status),
                       QDateTime::fromString(QString::fromLatin1(m.created), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        }
        // Only 8001 has a fingerprint, so the deletion tests work on that member.
        db().exec(QStringLiteral("INSERT INTO HyFinger (Fingerid) VALUES ('2401010000')"));
    }

    // Gives the initials stored in hyjp, which the search for "lq" relies on. A name outside the
    // map, here the placeholder's, gets WKKH.
    static QString PinyinOf(const QString& name) {
        static const QMap<QString, QString> initials{{QStringLiteral("张伟"), QStringLiteral("ZW")},
                                                     {QStringLiteral("王芳"), QStringLiteral("WF")},
                                                     {QStringLiteral("刘强"), QStringLiteral("LQ")},
                                                     {QStringLiteral("李静"), QStringLiteral("LJ")}};
        return initials.value(name, QStringLiteral("WKKH"));
    }

    // Keeps the order in which the search returns the members, so the expected lists check the
    // sorting too.
    QStringList cards(const MemberFilter& filter) {
        QStringList found;
        for (const Member& m : SearchMembers(db(), filter))
            found << m.cardNo;
        return found;
    }
    // Asks the table directly, so it also sees the placeholder, which FindMemberByCard does not
    // return.
    bool exists(const QString& card) { return db().exists(QStringLiteral("SELECT 1 FROM hy WHERE hybh = ?"), {card}); }
};

TEST_P(MemberTest, LookupFindsCardsAndKeysButNeverThePlaceholder) {
    // The blanks around the number are ignored.
    const auto byCard = FindMemberByCard(db(), QStringLiteral(" 8001 "));
    ASSERT_TRUE(byCard);
    EXPECT_EQ(byCard->id, QStringLiteral("2401010000"));
    EXPECT_EQ(byCard->name, QStringLiteral("张伟"));
    // The seeded 100 is held as 10000 cents.
    EXPECT_EQ(byCard->balance, Money::fromCents(10000));
    EXPECT_TRUE(byCard->usable());
    EXPECT_TRUE(byCard->levelFound);
    EXPECT_EQ(byCard->levelName, QStringLiteral("金卡"));
    EXPECT_DOUBLE_EQ(byCard->levelRatio, 1.2);
    EXPECT_TRUE(byCard->levelForcesRatio);

    const auto byId = FindMemberById(db(), QStringLiteral("2401050000"));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->cardNo, QStringLiteral("8002"));
    // The status GS makes the card unusable, yet the lookup still returns it.
    EXPECT_FALSE(byId->usable());

    // A lost level does not hide the member from a lookup; levelFound tells the caller. The
    // search, in contrast, leaves this member out.
    const auto orphan = FindMemberByCard(db(), QStringLiteral("9004"));
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(orphan->levelFound);

    EXPECT_FALSE(FindMemberByCard(db(), QStringLiteral("NOCARD")));
    EXPECT_FALSE(FindMemberById(db(), QStringLiteral("0000000000")));
    // Only a whole number counts: 800 is the start of both 8001 and 8002 and finds neither.
    EXPECT_FALSE(FindMemberByCard(db(), QStringLiteral("800")));
}

TEST_P(MemberTest, SearchCombinesTheWindowsConditions) {
    // Applies one change to a default filter, so each case below differs from the defaults only in
    // what it names.
    const auto filter = [](auto change) {
        MemberFilter f;
        change(f);
        return f;
    };
    struct Case { const char* what; MemberFilter filter; QStringList expected; };
    // "900" finds 9003 by its card, and 8001 and 8002 by phones that start with 13900; 9004 would
    // match too but has no level. With 5 January as the first day 8002 and 9003 remain. With the
    // same date as the last day 8002, created at 23:59:59, is still in and 9003, created at
    // midnight, is out.
    const Case cases[] = {
        {"everyone with a level", {}, {"8001", "8002", "9003"}},
        {"card or phone part", filter([](MemberFilter& f) { f.text = QStringLiteral("900"); }), {"8001", "8002", "9003"}},
        {"card part", filter([](MemberFilter& f) { f.text = QStringLiteral("9003"); }), {"9003"}},
        {"name", filter([](MemberFilter& f) { f.text = QStringLiteral("王"); }), {"8002"}},
        {"initials in any case", filter([](MemberFilter& f) { f.text = QStringLiteral("lq"); }), {"9003"}},
        {"phone", filter([](MemberFilter& f) { f.text = QStringLiteral("1390000"); }), {"8001", "8002"}},
        {"address mode", filter([](MemberFilter& f) { f.text = QStringLiteral(" 东城 "); f.mode = MemberSearchMode::Address; }),
         {"8001", "9003"}},
        {"address words do not match names", filter([](MemberFilter& f) { f.text = QStringLiteral("张伟"); f.mode = MemberSearchMode::Address; }),
         {}},
        {"created from, whole day", filter([](MemberFilter& f) { f.createdFrom = QDate(2024, 1, 5); }), {"8002", "9003"}},
        {"created to, whole day", filter([](MemberFilter& f) { f.createdTo = QDate(2024, 1, 5); }), {"8001", "8002"}},
        {"level", filter([](MemberFilter& f) { f.levelCode = QStringLiteral("0001"); }), {"8001", "9003"}},
        {"card type", filter([](MemberFilter& f) { f.cardType = kBathFeeCard; }), {"9003"}},
        {"usable only", filter([](MemberFilter& f) { f.usableOnly = true; }), {"8001", "9003"}},
        {"placeholder never listed", filter([](MemberFilter& f) { f.text = QStringLiteral("NOCARD"); }), {}},
        {"typed wildcards are plain characters", filter([](MemberFilter& f) { f.text = QStringLiteral("%"); }), {}},
        {"typed wildcards in address mode too",
         filter([](MemberFilter& f) { f.text = QStringLiteral("_"); f.mode = MemberSearchMode::Address; }), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cards(c.filter), c.expected) << c.what;
}

// 8001 stored value, 8002 discount card, 9003 bath-fee card; the bounds count, the balance
// filter lists stored-value cards only.
TEST_P(MemberTest, TheRangeFiltersKeepTheirBoundsAndBalancesOfStoredValueCards) {
    // Points are now 20 for 8001, 0 for 8002 and still 5 for 9003; the balances are -30, 50 and
    // 100.
    db().exec(QStringLiteral("UPDATE hy SET dqjf = 20, czje = -30 WHERE hybh = '8001'"));
    db().exec(QStringLiteral("UPDATE hy SET dqjf = 0, czje = 50 WHERE hybh = '8002'"));
    using K = MemberRangeKind;
    struct Case { MemberRange range; QStringList expected; };
    // Points from 5 to 20 take in both end values, while from 6 on 9003 with its 5 drops out. An
    // absent bound leaves that side open. With no bounds at all, balances still list only 8001,
    // although the other two cards hold money. A range of -30 to -30 finds the exact value, and
    // -29 just misses it. 9004 is a stored-value card with 5 points but appears nowhere, as its
    // level is gone.
    const Case cases[] = {
        {{K::Points, 5, 20}, {"8001", "9003"}},
        {{K::Points, 6, std::nullopt}, {"8001"}},
        {{K::Points, std::nullopt, 0}, {"8002"}},
        {{K::Points, std::nullopt, std::nullopt}, {"8001", "8002", "9003"}},
        {{K::Balance, std::nullopt, std::nullopt}, {"8001"}},
        {{K::Balance, -30, -30}, {"8001"}},
        {{K::Balance, -29, std::nullopt}, {}},
    };
    for (const Case& c : cases) {
        const MemberRangeResult found = FilterMembersByRange(db(), session, c.range);
        ASSERT_TRUE(found.result.ok);
        QStringList cards;
        for (const Member& m : found.members)
            cards << m.cardNo;
        // The -1 for an absent bound serves only the failure text.
        EXPECT_EQ(cards, c.expected) << int(c.range.kind) << " " << c.range.from.value_or(-1) << " " << c.range.to.value_or(-1);
    }
}

TEST_P(MemberTest, DeletionIsRefusedWhileLinesReferToTheMember) {
    struct Case { const char* sql; const char* message; };
    const Case cases[] = {
        {"INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje) VALUES ('C1', '2401010000', 100, 100)", "该会员有充值记录，不能被删除！"},
        {"INSERT INTO JFmx (jfzdh, Hyid, zdjf) VALUES ('B1', '2401010000', 5)", "该会员有积分记录，不能被删除！"},
        {"INSERT INTO Fkmx (fkZdh, fkcode, fkje, Fkkhbh) VALUES ('B1', '02', 50, '2401010000')", "该会员有付款记录，不能被删除！"},
    };
    const auto member = FindMemberByCard(db(), QStringLiteral("8001"));
    // A yes is ready for any question, so a missing check would really delete the member. The
    // empty prompter at the end proves that the refusal comes before the question.
    prompter.fallback = true;
    for (const Case& c : cases) {
        // All three tables are emptied so that just one kind of record refers to the member. A
        // recharge left from the first case could otherwise answer for the points case.
        db().exec(QStringLiteral("DELETE FROM hycz"));
        db().exec(QStringLiteral("DELETE FROM JFmx"));
        db().exec(QStringLiteral("DELETE FROM Fkmx"));
        db().exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(DeleteMember(db(), session, prompter, member).message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(exists(QStringLiteral("8001")));
}

TEST_P(MemberTest, DeletionRemovesTheMemberAndItsFingerprintAfterYes) {
    // This copy is used for all three deletions, so the last one works from a member whose row is
    // already gone.
    const auto member = FindMemberByCard(db(), QStringLiteral("8001"));
    // A no must leave the row in place; the same call with a yes then removes it together with the
    // fingerprint.
    prompter.answer(false);
    EXPECT_FALSE(DeleteMember(db(), session, prompter, member).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除吗？"));
    EXPECT_TRUE(exists(QStringLiteral("8001")));

    prompter.answer(true);
    EXPECT_TRUE(DeleteMember(db(), session, prompter, member).ok);
    EXPECT_FALSE(exists(QStringLiteral("8001")));
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM HyFinger WHERE Fingerid = '2401010000'")));

    // Deleted meanwhile by another workstation: nothing was deleted here.
    prompter.answer(true);
    EXPECT_EQ(DeleteMember(db(), session, prompter, member).message, QStringLiteral("操作失败！"));
}

// The trigger makes the fingerprint's deletion fail, and the member must survive that. In SQLite,
// RAISE(ABORT) undoes only the failing statement, so a member row deleted earlier in the same
// transaction comes back only through a rollback.
TEST_P(MemberTest, AFailedDeletionLeavesMemberAndFingerprint) {
    if (db().engine() == Engine::SQLite)
        db().exec(QStringLiteral("CREATE TRIGGER test_keep_finger BEFORE DELETE ON HyFinger BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else {
        // PostgreSQL triggers call a function, which must exist before the trigger is created. It
        // needs no RETURN because it raises each time.
        db().exec(QStringLiteral("CREATE FUNCTION test_keep_finger() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                                 "LANGUAGE plpgsql"));
        db().exec(QStringLiteral("CREATE TRIGGER test_keep_finger BEFORE DELETE ON HyFinger FOR EACH ROW "
                                 "EXECUTE FUNCTION test_keep_finger()"));
    }
    prompter.answer(true);
    EXPECT_EQ(DeleteMember(db(), session, prompter, FindMemberByCard(db(), QStringLiteral("8001"))).message,
              QStringLiteral("删除失败！"));
    EXPECT_TRUE(exists(QStringLiteral("8001")));
}

TEST_P(MemberTest, ThePlaceholderAnEmptyListAndAClerkCannotDelete) {
    // Built by hand, since the lookups do not hand out the placeholder.
    Member placeholder;
    placeholder.id = QStringLiteral("0000000000");
    placeholder.cardNo = kNoCardNumber;
    // As with the refusals above, a yes is ready, so only the checks themselves can stop the
    // deletion.
    prompter.fallback = true;
    EXPECT_EQ(DeleteMember(db(), session, prompter, placeholder).message, QStringLiteral("没有可操作的会员信息！"));
    EXPECT_EQ(DeleteMember(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可操作的会员信息！"));
    // No right is granted here, so the refusal holds even for a member that exists and could
    // otherwise be deleted.
    Session clerk;
    EXPECT_EQ(DeleteMember(db(), clerk, prompter, FindMemberByCard(db(), QStringLiteral("8001"))).message,
              QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(CheckModifyMember(clerk, FindMemberByCard(db(), QStringLiteral("8001"))).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(CheckModifyMember(session, std::nullopt).message, QStringLiteral("没有要修改的信息！"));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(exists(kNoCardNumber));
    EXPECT_TRUE(exists(QStringLiteral("8001")));
}

TEST_P(MemberTest, CardNumbersAreMaskedUnlessTheParameterIsOff) {
    // Without a row for HYKH the numbers are masked; only a stored FALSE shows them. The later
    // UPDATE reuses that row, so both stored values are tried.
    EXPECT_TRUE(MaskCardNumbers(db()));
    db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue) VALUES ('HYKH', FALSE)"));
    EXPECT_FALSE(MaskCardNumbers(db()));
    db().exec(QStringLiteral("UPDATE xtcs SET BooValue = TRUE WHERE code = 'HYKH'"));
    EXPECT_TRUE(MaskCardNumbers(db()));
}

TEST_P(MemberTest, ListChecksAndServerPaneComeFromSystemIni) {
    ProgramFolder folder(testDatabase().folder());
    // With nothing saved yet, the check reads as off.
    EXPECT_FALSE(ReadMemberListSettings(folder.system()).usableOnly);
    WriteMemberListSettings(folder.system(), {true, false, true});
    // Read through a new SettingsFile on the same path, so the values come from the file on disk
    // and not from the object that wrote them. The middle value differs from its neighbours, so a
    // swap with either of them would show.
    const MemberListSettings read = ReadMemberListSettings(SettingsFile(folder.filePath(QStringLiteral("System.ini"))));
    EXPECT_TRUE(read.usableOnly);
    EXPECT_FALSE(read.fromChecked);
    EXPECT_TRUE(read.toChecked);

    Workstation station;
    // Without a server link the text shows a dot in place of an address.
    EXPECT_EQ(DescribeMemberServer(station, folder.system(), false).serverText, QStringLiteral("服务器:."));
    station.memberServerLink = true;
    station.memberServer = QStringLiteral("10.0.0.5");
    // With the link on, the configured address is shown. The last argument is false, which gives
    // the failed state and hides the analyses.
    const MemberServerView linked = DescribeMemberServer(station, folder.system(), false);
    EXPECT_EQ(linked.serverText, QStringLiteral("服务器:10.0.0.5"));
    EXPECT_EQ(linked.stateText, QStringLiteral("联机失败"));
    EXPECT_FALSE(linked.showAnalyses);
}

// TEST_P bodies run only for the parameters supplied here; SetUp and the trigger test depend on
// the engine chosen.
INSTANTIATE_ENGINES(MemberTest);
