/*
 * Checks how the system parameters are saved, loaded and read back, on each database engine that
 * the parameterised fixture runs with. A save takes a SystemParameters value, replaces rows of
 * xtcs by code, writes log entries to xtrz, refreshes part of the session and stores this
 * workstation's own settings in System.ini. A load puts the same value together again from the
 * table, the file and the session. The tests look at these places separately, because a save can
 * stop part way and the steps before and after that point must then agree with the reported
 * outcome. The tick-box rules at the end need no database and run as plain tests.
 */
#include "admin/parameters.h"

#include "data/settings_file.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qarvo;

namespace {

const QStringList kSavedCodes = {"JZYSJE", "SPTD",    "HYKH",     "SYZF",     "HYJFBZ",  "ICCARD",    "AFINGER",
                                 "AJSTC",  "VIP_KHJE", "VIP_KHJF", "QT_KFGL", "HT_MESSAGE", "QT_TEACHER_PJ"};

// A window state in which every control differs from a fresh database.
SystemParameters everythingOn() {
    SystemParameters p;
    p.stationCode = QStringLiteral("001");
    p.rounding = Rounding::CutOff;
    p.precision = Precision::Jiao;
    p.returnLimitMinutes = 30;
    p.maskCardNumbers = true;
    p.cleaningMinutes = 15;
    p.memberPoints = true;
    // Shares the HYJFBZ row with memberPoints: the flag column holds the switch and the integer
    // column this 20.
    p.yuanPerPoint = 20;
    p.icCards = true;
    p.fingerprint = true;
    p.typedCommission = true;
    p.openingAmount = true;
    p.openingPoints = true;
    p.stockKeeping = true;
    p.smsEnabled = true;
    p.smsSignature = QStringLiteral("【足浴】");
    p.handoverPhone = QStringLiteral("13800000000");
    p.technicianRating = true;
    // With the modem channel a save does not ask for a platform account, so the account and
    // password can stay unset here.
    p.smsChannel = SmsChannel::Modem;
    p.modemPort = 3;
    return p;
}

class ParametersTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this check is needed to
        // keep the lines below from using a database that is not there.
        if (IsSkipped())
            return;
        folder = std::make_unique<ProgramFolder>(dir.path());
        // The operator number ends up in the log rows that a save writes.
        session.operatorNo = QStringLiteral("Admin");
        session.permissions.grant(kParameterRight);
        // A load returns this code while System.ini holds none; saving another station changes it
        // in the session.
        session.workstation.stationCode = QStringLiteral("0000");
        // Gives station 001 a name, which a save copies into the session next to the code.
        db().exec(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc) VALUES (?, ?)"), {"001", QStringLiteral("二楼吧台")});
    }
    // Runs a save with the fixture's own session, folder and prompter, so a test can inspect all
    // three afterwards. It leaves out the optional fingerprint callback.
    ParameterSaveOutcome save(const SystemParameters& p) { return SaveSystemParameters(db(), *folder, session, p, prompter); }
    // A plain insert that bypasses the save, for setting up rows as an earlier save might have
    // left them. It does not remove a row that already has the code.
    void putRow(const QString& code, int intValue, bool flag, const QString& text, const QString& text2) {
        db().exec(QStringLiteral("INSERT INTO xtcs (code, Intvalue, BooValue, Zmvalue, Zmvalue1) VALUES (?, ?, ?, ?, ?)"),
                  {code, intValue, flag, text, text2});
    }
    // Shows a duplicate left behind by a save, which reading a single row by code would not
    // reveal.
    int rowsOf(const QString& code) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtcs WHERE code = ?"), {code}).toInt();
    }
    // Returns just the entries of category GG, the one the stock-keeping switch is logged under.
    QStringList logTexts() {
        QStringList texts;
        for (const Row& row : db().query(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'GG'")))
            texts << row.text(QStringLiteral("xtrz_nr"));
        return texts;
    }
    // Reads the raw bytes of the settings file, to see what is really on disk. An unopenable file
    // gives an empty string, so a test for absent text must also check that the result is not
    // empty.
    QString iniText() {
        QFile file(folder->system().path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared before the folder that points into it: members are destroyed in reverse order, so
    // the directory is still there while the folder goes away.
    QTemporaryDir dir;
    std::unique_ptr<ProgramFolder> folder;
    Session session;
    test::ScriptedPrompter prompter;
};

}  // namespace

TEST_P(ParametersTest, AMissingRowReadsOffZeroAndEmpty) {
    const ParameterRow missing = ReadParameter(db(), QStringLiteral("SPTD"));
    EXPECT_FALSE(missing.present);
    EXPECT_EQ(missing.intValue, 0);
    EXPECT_FALSE(missing.flag);
    EXPECT_TRUE(missing.text.isEmpty());
    // The blanks around x are stored as they are; the read trims them.
    putRow(QStringLiteral("HYJFBZ"), 5, true, QStringLiteral(" x "), QString());
    const ParameterRow points = ReadParameter(db(), QStringLiteral("HYJFBZ"));
    EXPECT_TRUE(points.present);
    EXPECT_EQ(points.intValue, 5);
    EXPECT_TRUE(points.flag);
    EXPECT_EQ(points.text, QStringLiteral("x"));

    // The flag is off and yet 12 must come through, since the cleaning time is taken from the
    // integer alone.
    putRow(QStringLiteral("SYZF"), 12, false, {}, {});
    putRow(QStringLiteral("QT_KFGL"), 0, true, {}, {});
    const CachedParameters cached = ReadCachedParameters(db());
    EXPECT_EQ(cached.cleaningMinutes, 12);
    EXPECT_TRUE(cached.memberPoints);
    EXPECT_EQ(cached.yuanPerPoint, 5);
    EXPECT_TRUE(cached.stockKeeping);
    // No ICCARD row was put in, so the cached switch falls back to off.
    EXPECT_FALSE(cached.icCards);
}

TEST_P(ParametersTest, SaveReplacesEveryCodeAndUpdatesTheWorkstation) {
    putRow(QStringLiteral("JZYSJE"), 0, false, QStringLiteral("+"), QStringLiteral("0"));
    // These values all differ from what the save writes, so any column carried over from the old
    // row would show up below.
    putRow(QStringLiteral("SPTD"), 99, true, QStringLiteral("old"), QStringLiteral("old"));
    putRow(QStringLiteral("QT_TEACHER_PJ"), 0, false, {}, {});
    // A code that the window does not own. It must survive, so a save may delete by code but must
    // not empty the table.
    putRow(QStringLiteral("OTHER"), 7, true, {}, {});
    // Answers the restart question; the yes is what sets endProgram.
    prompter.answer(true);

    const ParameterSaveOutcome outcome = save(everythingOn());

    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.parametersCommitted);
    EXPECT_TRUE(outcome.endProgram);
    // The extra parentheses keep the comma between the two strings from splitting the macro's
    // arguments. Braces alone do not protect it.
    EXPECT_EQ(prompter.shown, (QStringList{"保存成功,重新启动软件后生效！", "是否现在重新启动软件？"}));

    struct Expected { const char* code; int intValue; bool flag; const char* text; const char* text2; };
    // Worked out from everythingOn(): cutting off to one decimal gives "-" and "0.0" in JZYSJE,
    // the 30 and 15 minutes go to the integers of SPTD and SYZF, and HT_MESSAGE carries the
    // signature in the first text and the handover phone in the second.
    const Expected rows[] = {
        {"JZYSJE", 0, false, "-", "0.0"},
        {"SPTD", 30, false, "", ""},  // replaced, not updated: the old flag and texts are gone
        {"HYKH", 0, true, "", ""},
        {"SYZF", 15, false, "", ""},
        {"HYJFBZ", 20, true, "", ""},
        {"ICCARD", 0, true, "", ""},
        {"AFINGER", 0, true, "", ""},
        {"AJSTC", 0, true, "", ""},
        {"VIP_KHJE", 0, true, "", ""},
        {"VIP_KHJF", 0, true, "", ""},
        {"QT_KFGL", 0, true, "", ""},
        {"HT_MESSAGE", 0, true, "【足浴】", "13800000000"},
        {"QT_TEACHER_PJ", 0, true, "", ""},
        {"OTHER", 7, true, "", ""},
    };
    for (const Expected& e : rows) {
        const QString code = QString::fromLatin1(e.code);
        // Exactly one row per code proves that the old row was removed before the new one went in.
        EXPECT_EQ(rowsOf(code), 1) << e.code;
        const ParameterRow row = ReadParameter(db(), code);
        EXPECT_EQ(row.intValue, e.intValue) << e.code;
        EXPECT_EQ(row.flag, e.flag) << e.code;
        // The expected text is UTF-8 because the signature is not Latin-1. QString treats null and
        // empty as equal, so this comparison cannot tell a NULL column from an empty one.
        EXPECT_EQ(row.text, QString::fromUtf8(e.text)) << e.code;
        EXPECT_EQ(row.text2, QString::fromUtf8(e.text2)) << e.code;
    }

    EXPECT_EQ(logTexts(), QStringList{"开启库存管理功能"});
    // These four switches take effect in the running session at once, unlike the cleaning time
    // below.
    EXPECT_TRUE(session.parameters.icCards);
    EXPECT_TRUE(session.parameters.fingerprint);
    EXPECT_TRUE(session.parameters.typedCommission);
    EXPECT_TRUE(session.parameters.stockKeeping);
    EXPECT_EQ(session.parameters.cleaningMinutes, 0);  // cached at login only
    EXPECT_EQ(session.workstation.stationCode, QStringLiteral("001"));
    EXPECT_EQ(session.workstation.stationName, QStringLiteral("二楼吧台"));

    SettingsFile& ini = folder->system();
    EXPECT_EQ(ini.text("sydbm", "sydbm"), QStringLiteral("001"));
    EXPECT_EQ(ini.text("DXQM", "DXQM"), QStringLiteral("【足浴】"));
    // InforWake is the modem switch: true for the modem channel, false for the platform.
    EXPECT_TRUE(ini.flag("InforWake", "InforWake"));
    EXPECT_TRUE(ini.flag("DXQF", "DXQF"));
    EXPECT_EQ(ini.integer("InforCom", "InforCom"), 3);

    // Saved and loaded again, the window shows the same state.
    const SystemParameters loaded = LoadSystemParameters(db(), *folder, session);
    const SystemParameters sent = everythingOn();
    EXPECT_EQ(loaded.stationCode, sent.stationCode);
    EXPECT_EQ(loaded.rounding, sent.rounding);
    EXPECT_EQ(loaded.precision, sent.precision);
    EXPECT_EQ(loaded.returnLimitMinutes, sent.returnLimitMinutes);
    EXPECT_EQ(loaded.cleaningMinutes, sent.cleaningMinutes);
    EXPECT_EQ(loaded.yuanPerPoint, sent.yuanPerPoint);
    EXPECT_EQ(loaded.smsSignature, sent.smsSignature);
    EXPECT_EQ(loaded.handoverPhone, sent.handoverPhone);
    EXPECT_EQ(loaded.smsChannel, SmsChannel::Modem);
    EXPECT_EQ(loaded.modemPort, 3);
    EXPECT_TRUE(loaded.technicianRating && loaded.stockKeeping && loaded.openingPoints && loaded.maskCardNumbers);
}

// Rounding goes to Zmvalue and precision to Zmvalue1, independently of each other. Each pass saves
// over the row of the pass before, then loads it to prove that the codes map back to the same
// choices.
TEST_P(ParametersTest, RoundingAndPrecisionCodes) {
    struct Case { Rounding rounding; Precision precision; const char* text; const char* text2; };
    const Case cases[] = {
        {Rounding::None, Precision::Cents, "", "0.00"},  // checkout then rounds half up
        {Rounding::HalfUp, Precision::Yuan, "45", "0"},
        {Rounding::CutOff, Precision::Jiao, "-", "0.0"},
        {Rounding::Up, Precision::Cents, "+", "0.00"},
    };
    for (const Case& c : cases) {
        SystemParameters p = everythingOn();
        p.rounding = c.rounding;
        p.precision = c.precision;
        save(p);
        const std::optional<Row> row =
            db().queryOne(QStringLiteral("SELECT Zmvalue, Zmvalue1 FROM xtcs WHERE code = 'JZYSJE'"));
        // Must stop the test here, since the lines below dereference the row.
        ASSERT_TRUE(row);
        // Checked separately because an empty expected text would also equal a null string. No
        // rounding has to be stored as an empty text, not as NULL.
        EXPECT_FALSE(row->isNull(QStringLiteral("Zmvalue"))) << c.text2;
        EXPECT_EQ(row->text(QStringLiteral("Zmvalue")), QString::fromLatin1(c.text));
        EXPECT_EQ(row->text(QStringLiteral("Zmvalue1")), QString::fromLatin1(c.text2));
        const SystemParameters loaded = LoadSystemParameters(db(), *folder, session);
        EXPECT_EQ(loaded.rounding, c.rounding);
        EXPECT_EQ(loaded.precision, c.precision);
    }
}

TEST_P(ParametersTest, AFailedParameterTransactionLeavesTheOldRowsAndFailsTheSave) {
    putRow(QStringLiteral("JZYSJE"), 0, false, QStringLiteral("+"), QStringLiteral("0"));
    putRow(QStringLiteral("QT_KFGL"), 0, false, {}, {});
    putRow(QStringLiteral("HT_MESSAGE"), 0, false, QStringLiteral("旧签名"), {});
    // The last code of the transaction cannot be inserted.
    if (GetParam() == Engine::SQLite) {
        db().exec(QStringLiteral("CREATE TRIGGER refuse_sms BEFORE INSERT ON xtcs WHEN NEW.code = 'HT_MESSAGE' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        db().exec(QStringLiteral("CREATE FUNCTION refuse_sms() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF NEW.code = 'HT_MESSAGE' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"));
        db().exec(QStringLiteral("CREATE TRIGGER refuse_sms BEFORE INSERT ON xtcs FOR EACH ROW EXECUTE FUNCTION refuse_sms()"));
    }

    const ParameterSaveOutcome outcome = save(everythingOn());

    EXPECT_FALSE(outcome.parametersCommitted);
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(outcome.endProgram);
    EXPECT_EQ(prompter.shown, QStringList{"保存失败！"});
    // The rows that existed before must be back with their old values, so the deletes have to be
    // in the same transaction as the inserts.
    EXPECT_EQ(ReadParameter(db(), QStringLiteral("JZYSJE")).text, QStringLiteral("+"));
    EXPECT_FALSE(ReadParameter(db(), QStringLiteral("QT_KFGL")).flag);
    EXPECT_EQ(ReadParameter(db(), QStringLiteral("HT_MESSAGE")).text, QStringLiteral("旧签名"));
    // SPTD had no row before, so finding one now would mean that a part of the transaction had
    // been kept.
    EXPECT_FALSE(ReadParameter(db(), QStringLiteral("SPTD")).present);
    // The log entry and the session switch belong to a committed change, so neither may appear
    // after a rollback.
    EXPECT_TRUE(logTexts().isEmpty());
    EXPECT_FALSE(session.parameters.stockKeeping);
    EXPECT_FALSE(folder->system().contains("DXQM", "DXQM"));  // the save stopped there
    EXPECT_FALSE(ReadParameter(db(), QStringLiteral("QT_TEACHER_PJ")).present);
}

// No QT_KFGL row is put in first, and the save still writes the switched-off entry.
TEST_P(ParametersTest, StockSwitchedOffIsLogged) {
    SystemParameters p = everythingOn();
    p.stockKeeping = false;
    save(p);
    EXPECT_EQ(logTexts(), QStringList{"关闭库存管理功能"});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_Czy FROM xtrz WHERE xtrz_lb = 'GG'")).toString(),
              QStringLiteral("Admin"));
}

TEST_P(ParametersTest, PlatformAccountIsRequiredAndKeptSealed) {
    SystemParameters p = everythingOn();
    p.smsChannel = SmsChannel::Platform;
    // Blanks count as an empty account. The password is filled in, so the account is the one thing
    // that can be refused.
    p.platformAccount = QStringLiteral("  ");
    p.platformPassword = QStringLiteral("pw-4711");
    ParameterSaveOutcome outcome = save(p);
    EXPECT_EQ(prompter.shown, QStringList{"账号不能为空！"});
    EXPECT_EQ(outcome.focus, ParameterSaveOutcome::Focus::Account);
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.parametersCommitted);              // the parameters were saved before the check
    EXPECT_FALSE(folder->system().contains("DXQM", "DXQM"));  // the SMS settings were not

    // The prompter keeps adding to this list, so it is cleared before each further save.
    prompter.shown.clear();
    p.platformAccount = QStringLiteral("shop-account-88");
    p.platformPassword = QString();
    outcome = save(p);
    EXPECT_EQ(prompter.shown, QStringList{"密码不能为空！"});
    EXPECT_EQ(outcome.focus, ParameterSaveOutcome::Focus::Password);

    prompter.shown.clear();
    p.platformPassword = QStringLiteral("pw-4711");
    outcome = save(p);
    EXPECT_TRUE(outcome.finished);
    // The default passed here is true, so a missing key would fail the check: the save must have
    // written an explicit false.
    EXPECT_FALSE(folder->system().flag("InforWake", "InforWake", true));
    const QString ini = iniText();
    // Without this check the two below would also pass for a file that could not be read.
    EXPECT_FALSE(ini.isEmpty());
    EXPECT_FALSE(ini.contains(QStringLiteral("shop-account-88")));
    EXPECT_FALSE(ini.contains(QStringLiteral("pw-4711")));

    const SystemParameters loaded = LoadSystemParameters(db(), *folder, session);
    EXPECT_EQ(loaded.smsChannel, SmsChannel::Platform);
    EXPECT_EQ(loaded.platformAccount, QStringLiteral("shop-account-88"));
    EXPECT_EQ(loaded.platformPassword, QStringLiteral("pw-4711"));

    // Without this workstation's key the account cannot be read: the fields come up empty.
    QFile::remove(folder->filePath(kSecretKeyFile));
    const SystemParameters elsewhere = LoadSystemParameters(db(), *folder, session);
    // The channel survives the lost key although InforWake is off and the account reads empty.
    // That differs from a workstation where no account was ever saved, which loads as None.
    EXPECT_EQ(elsewhere.smsChannel, SmsChannel::Platform);
    EXPECT_TRUE(elsewhere.platformAccount.isEmpty());
}

TEST_P(ParametersTest, LoadDefaultsAndTheWorkstationsOwnSmsSettings) {
    SystemParameters fresh = LoadSystemParameters(db(), *folder, session);
    EXPECT_EQ(fresh.stationCode, QStringLiteral("0000"));
    EXPECT_EQ(fresh.rounding, Rounding::None);
    EXPECT_EQ(fresh.precision, Precision::Cents);
    EXPECT_EQ(fresh.yuanPerPoint, kDefaultYuanPerPoint);
    EXPECT_EQ(fresh.smsChannel, SmsChannel::Modem);  // InforWake defaults on
    EXPECT_EQ(fresh.modemPort, 1);

    // The shared row and the local file disagree on purpose: the signature must come from
    // System.ini, while the handover phone still comes from the row.
    putRow(QStringLiteral("HT_MESSAGE"), 0, true, QStringLiteral("库里的签名"), QStringLiteral("139"));
    folder->system().setText("DXQM", "DXQM", QStringLiteral("本机签名"));
    folder->system().setFlag("InforWake", "InforWake", false);
    const SystemParameters p = LoadSystemParameters(db(), *folder, session);
    EXPECT_EQ(p.smsSignature, QStringLiteral("本机签名"));
    EXPECT_FALSE(p.smsEnabled);  // DXQF of this workstation, not the shared switch
    EXPECT_EQ(p.handoverPhone, QStringLiteral("139"));
    // InforWake is off and no platform account has been saved, so neither channel is chosen.
    EXPECT_EQ(p.smsChannel, SmsChannel::None);
}

TEST_P(ParametersTest, AnUnwritableSettingsFileFailsTheSave) {
    // A directory cannot be opened as a file for writing, which makes the settings write fail
    // without touching permissions.
    QDir(dir.path()).mkdir(QStringLiteral("System.ini"));  // a folder where the file should be
    const ParameterSaveOutcome outcome = save(everythingOn());
    EXPECT_EQ(prompter.shown, QStringList{"保存失败！"});
    EXPECT_FALSE(outcome.finished);
    // The database must not be ahead of the file: when this write fails, no parameter row may
    // remain either.
    EXPECT_FALSE(ReadParameter(db(), QStringLiteral("JZYSJE")).present);
}

TEST_P(ParametersTest, FingerprintHelpComesBeforeTheSuccessMessage) {
    SaveSystemParameters(db(), *folder, session, everythingOn(), prompter,
                         [this] { prompter.shown << QStringLiteral("<fingerprint help>"); });
    // value() gives an empty string for a missing entry, so a short list fails the comparison
    // instead of crashing.
    EXPECT_EQ(prompter.shown.value(0), QStringLiteral("<fingerprint help>"));
    EXPECT_EQ(prompter.shown.value(1), QStringLiteral("保存成功,重新启动软件后生效！"));
}

// TEST_P bodies run only for the parameters they are instantiated with.
INSTANTIATE_ENGINES(ParametersTest);

TEST(ParameterBoxes, RoundingAndPrecisionBoxesExcludeEachOther) {
    EXPECT_EQ(TickRounding(Rounding::HalfUp, Rounding::Up, true), Rounding::Up);
    EXPECT_EQ(TickRounding(Rounding::None, Rounding::CutOff, true), Rounding::CutOff);
    // Clearing the box that is the current choice falls back to None; for precision, further down,
    // the fallback is Cents.
    EXPECT_EQ(TickRounding(Rounding::CutOff, Rounding::CutOff, false), Rounding::None);
    // Clearing a box that is not the current choice changes nothing, so CutOff stays.
    EXPECT_EQ(TickRounding(Rounding::CutOff, Rounding::HalfUp, false), Rounding::CutOff);
    EXPECT_EQ(TickPrecision(Precision::Yuan, Precision::Jiao, true), Precision::Jiao);
    EXPECT_EQ(TickPrecision(Precision::Jiao, Precision::Jiao, false), Precision::Cents);
}
