// Every free-text field of the main operations, fed what operators and pasted text bring: quotes,
// SQL, LIKE marks, 10,000 characters, NUL, emoji and characters GBK lacks. Each is stored as typed
// or refused with the field's own message; never a database error, never an exception.
#include "admin/operators.h"
#include "admin/permission_catalog.h"
#include "admin/station_message.h"
#include "billing/agreements.h"
#include "billing/settlement_fixture.h"
#include "frontdesk/reservations.h"
#include "members/card_issue.h"

using namespace qarvo;
using namespace qarvo::test;

namespace {

// One difficult value, with a short label that names it in failure messages where the text itself
// would be unreadable.
struct Hostile {
    const char* label;
    QString value;
};

std::vector<Hostile> hostileTexts() {
    // The NUL stands between two characters, so text cut off at it would come back as 前 alone,
    // while text that only loses the NUL comes back as 前后.
    QString nul = QStringLiteral("前");
    nul += QChar(0);
    nul += QStringLiteral("后");
    return {
        {"quotes", QStringLiteral("O'Brien \"王\" ''")},
        {"sql", QStringLiteral("x'); DROP TABLE hy; --")},
        {"sql or", QStringLiteral("' OR '1'='1")},
        {"like marks", QStringLiteral("100%_\\")},
        {"10000 characters", QString(5000, QChar(0x8DB3)) + QString(5000, QLatin1Char('x'))},
        {"nul", nul},
        {"emoji", QStringLiteral("😀🦶👣")},
        {"long emoji", QStringLiteral("x") + QStringLiteral("👣").repeated(200)},  // a 255 cut falls inside one
        {"outside gbk", QStringLiteral("𠀀𪚥한국")},
    };
}

// What a text field keeps: the text as typed, but for U+0000, which PostgreSQL text cannot hold and
// no field means anything by.
QString kept(QString value) { return value.remove(QChar(0)); }

struct FieldRun {
    OpResult result;
    QString stored;  // read back from the database after success
};

// One text field under test. run() stores the value through the real operation and reads it back,
// with n as a number no other run has used, for building keys. expected() gives the text that
// should be stored. With refusals left empty, a refusal of any value fails the test.
struct Field {
    const char* name;
    std::function<FieldRun(const QString& value, int n)> run;
    std::function<QString(const QString& value)> expected = kept;
    QStringList refusals = {};  // the field's own messages it may refuse a value with
};

class FreeTextFieldsTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        // Rights the operations below may ask for are granted up front, so that a refusal comes
        // from the text and not from a missing permission.
        for (const QString& right : {kCardIssueRight, kSignAgreementRight, kOperatorSetupRight, kReservationRight})
            session.permissions.grant(right);
        db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue) VALUES ('QT_ZSQRYY', TRUE)"));
    }

    // Rooms taken by earlier runs stay taken for the whole test, so each run adds its own: n = 7
    // gives T7.
    QString freeRoom(int n) {
        const QString room = QStringLiteral("T%1").arg(n);
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_Status, BF_syd) VALUES (?, ?, '001', 0, '0000')"), {room, room});
        return room;
    }
    QString text(const QString& sql, const Params& params) { return db().scalar(sql, params).toString(); }

    // The lambdas keep a pointer to this fixture, so the table must not outlive the test that
    // asked for it. Each one reads the column back with its own query, so a change made on the way
    // to the database is noticed.
    std::vector<Field> fields() {
        return {
            {"check-in remark",
             [this](const QString& v, int n) {
                 CheckInRequest request;
                 request.room = freeRoom(n);
                 request.remark = v;
                 const OpResult r = CheckIn(db(), session, prompter, request).result;
                 return FieldRun{r, text(QStringLiteral("SELECT BFBZ FROM TBFXf WHERE BFbm = ?"), {request.room})};
             }},
            {"complimentary reason",
             [this](const QString& v, int n) {
                 const QString room = freeRoom(n);
                 // A reason belongs to a consumption line, so the room has to be checked in and
                 // something booked before there is a line to make complimentary.
                 checkIn(room);
                 const QString line = book(room, QStringLiteral("FRUIT"));
                 // book() returns the Pkid, but MakeComplimentary() takes the row_key, hence the
                 // lookup between them.
                 const qint64 key = db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE Pkid = ?"), {line}).toLongLong();
                 const OpResult r = MakeComplimentary(db(), session, prompter, key, [&] { return std::optional<QString>(v); });
                 return FieldRun{r, text(QStringLiteral("SELECT xfbz FROM Tlbxf WHERE Pkid = ?"), {line})};
             }},
            {"settlement remark",
             [this](const QString& v, int n) {
                 const QString room = freeRoom(n);
                 checkIn(room);
                 book(room, QStringLiteral("TEA"));
                 // The bill is opened after the booking so that its total includes the tea; the
                 // cash below then covers exactly what is due.
                 const CheckoutState bill = openBill(room);
                 SettlementRequest request = cash(bill.totals.due);
                 request.remark = v;
                 const SettlementOutcome settled = Settle(db(), session, bill, request);
                 return FieldRun{settled.result, text(QStringLiteral("SELECT jzbz FROM Jzzd WHERE Zdh = ?"), {settled.billNumber})};
             },
             // The bill keeps the first 255 characters of the discount note and the remark, cut
             // between characters.
             [](const QString& v) {
                 // No discount note is set here, so the stored text is just the separator followed
                 // by the remark.
                 const QString whole = kept(QStringLiteral(";") + v);
                 // For the long emoji the separator and the x fill positions 0 and 1, and each
                 // emoji takes two units from position 2 on. Position 254 then holds the first
                 // half of a pair, so the text is cut to 254 units. The 10,000 characters have no
                 // pair there and keep 255: the separator and 254 characters.
                 const qsizetype cut = whole.size() > 255 && whole.at(254).isHighSurrogate() ? 254 : 255;
                 return whole.left(cut);
             }},
            {"member card number", [this](const QString& v, int) { return member(v, QStringLiteral("赵敏"), QStringLiteral("13800000000"), QStringLiteral("hybh")); },
             kept, {QStringLiteral("会员卡号已存在！")}},
            {"member name", [this](const QString& v, int n) { return member(QStringLiteral("N%1").arg(n), v, QStringLiteral("13800000000"), QStringLiteral("hyxm")); }},
            {"member phone", [this](const QString& v, int n) { return member(QStringLiteral("P%1").arg(n), QStringLiteral("赵敏"), v, QStringLiteral("hydh")); }},
            {"agreement customer name", [this](const QString& v, int) { return agreement(v, QStringLiteral("月结"), QStringLiteral("Cusxm")); }},
            {"agreement remark", [this](const QString& v, int) { return agreement(QStringLiteral("某公司"), v, QStringLiteral("Cusbz")); }},
            {"reservation name", [this](const QString& v, int n) { return reservation(n, v, QStringLiteral("靠窗"), QStringLiteral("YDname")); }},
            {"reservation remark", [this](const QString& v, int n) { return reservation(n, QStringLiteral("王先生"), v, QStringLiteral("YDRemark")); }},
            {"operator name", [this](const QString& v, int n) { return operatorNamed(QStringLiteral("9%1").arg(n), v, QStringLiteral("user_mc")); }},
            // The staff number travels in the duplicate-login message: one that would arrive
            // changed or cut is refused.
            {"operator staff number", [this](const QString& v, int) { return operatorNamed(v, QStringLiteral("小明"), QStringLiteral("user_bh")); },
             kept, {QStringLiteral("操作员工号不能为空！")}},
        };
    }

    // Name and phone runs use card numbers starting with N and P plus the running number, so they
    // do not collide with each other. In the card number run the text itself is the key, which is
    // why that field may also answer that the card exists.
    FieldRun member(const QString& cardNo, const QString& name, const QString& phone, const QString& column) {
        MemberDraft d;
        d.cardNo = cardNo;
        d.name = name;
        d.phone = phone;
        d.levelCode = QStringLiteral("0001");
        d.cardTypeCaption = QStringLiteral("折扣卡");
        d.stateCaption = QStringLiteral("可用");
        const MemberEntryOutcome out = SaveMemberCard(db(), session, MemberEntryMode::Add, d);
        // Only the column name is put into the SQL text, because a column cannot be a bound
        // parameter; it is a literal from the table above. The id is bound.
        return {out.result, text(QStringLiteral("SELECT %1 FROM hy WHERE Id = ?").arg(column), {out.memberId})};
    }
    FieldRun agreement(const QString& name, const QString& remark, const QString& column) {
        AgreementEntry e;
        // The code is proposed anew for every entry, since agreements from earlier runs stay in
        // the table. It is also the key for reading the row back.
        e.code = ProposeAgreementCode(db(), kSettlementTime.date());
        e.name = name;
        e.remark = remark;
        const OpResult r = AddAgreement(db(), session, e).result;
        return {r, text(QStringLiteral("SELECT %1 FROM Cus_Gz WHERE CusCode = ?").arg(column), {e.code})};
    }
    FieldRun reservation(int n, const QString& name, const QString& remark, const QString& column) {
        Reservation r;
        r.phone = QStringLiteral("13800001111");
        r.name = name;
        r.remark = remark;
        // All reservations share this arrival time, so each gets its own room to keep it from
        // clashing with an earlier one.
        r.arrival = kSettlementTime.addSecs(3600);
        const ReservationSaved saved = SaveReservation(db(), session, prompter, r, {freeRoom(n)});
        return {saved.result, text(QStringLiteral("SELECT %1 FROM BFYD WHERE YDid = ?").arg(column), {saved.id})};
    }
    FieldRun operatorNamed(const QString& staffNo, const QString& name, const QString& column) {
        OperatorDraft d{staffNo, name, {}};
        // Every permission column gets an explicit false, so the draft is complete and only the
        // staff number and name vary.
        for (const QString& flag : SavedPermissionColumns())
            d.flags.insert(flag, false);
        const OpResult r = SaveOperator(db(), session, d, true).result;
        // Stored text has lost any NUL, so the lookup has to drop it too or it could not match the
        // row.
        return {r, text(QStringLiteral("SELECT %1 FROM users WHERE user_bh = ?").arg(column), {kept(staffNo)})};
    }
};

}  // namespace

TEST_P(FreeTextFieldsTest, EveryFieldStoresHostileTextAsTypedOrRefusesItWithItsOwnMessage) {
    // Runs over all fields and values without restarting, because rows from one field are still
    // there when the next one is tried.
    int n = 0;
    for (const Field& field : fields()) {
        for (const Hostile& hostile : hostileTexts()) {
            SCOPED_TRACE(std::string(field.name) + " / " + hostile.label);
            FieldRun run;
            // An exception ends the whole test here, while a wrong value or message is only
            // recorded and the loop goes on to the next text.
            ASSERT_NO_THROW(run = field.run(hostile.value, ++n));
            // Both outcomes are acceptable, but each has its own condition: a success must have
            // stored the expected text, and a refusal must use a message listed for that field. A
            // general database error message is in no list and so fails.
            if (run.result.ok) {
                EXPECT_EQ(run.stored, field.expected(hostile.value));
            } else {
                EXPECT_TRUE(field.refusals.contains(run.result.message)) << run.result.message.toStdString();
            }
        }
    }
    // None of it reached the SQL: every table is still there.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM hy")), 0);
    // The runs themselves added rooms through freeRoom(), so this count is above zero as long as
    // the table and its rows survive.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM BFH")), 0);
}

TEST_P(FreeTextFieldsTest, AStaffNumberThatWasSavedArrivesWholeInAStationMessage) {
    for (const Hostile& hostile : hostileTexts()) {
        OperatorDraft d{hostile.value, QStringLiteral("小明"), {}};
        // A number refused on saving can never be sent, so only accepted ones have to survive the
        // round trip.
        if (!SaveOperator(db(), session, d, true).result.ok)
            continue;
        const QByteArray record = EncodeStationMessage({QStringLiteral("127.0.0.2"), {}, kLoginCheck, hostile.value});
        // The comparison is with the text as typed, not with kept(). A number containing NUL
        // therefore has to be refused on saving or arrive unchanged; quietly dropping the
        // character would fail here.
        EXPECT_EQ(DecodeStationMessage(record)->text, hostile.value) << hostile.label;
    }
}

INSTANTIATE_ENGINES(FreeTextFieldsTest);
