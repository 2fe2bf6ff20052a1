/*
 * Books consumption through BookConsumption and reads the tables back to see what was written: the
 * line in Tlbxf, the technicians' rows in TJSxf, their state in ygzl, the number counter in
 * Table_id and the stock. Most tests go through the fixture's book() helper; those that need a
 * typed price, a salesperson or a second connection build the request themselves. A refused
 * booking has to leave those tables as they were. Session and prompter are shared within a test,
 * so earlier steps influence later ones.
 */
#include "consumption/consumption_booking.h"
#include "consumption/consumption_lines.h"
#include "consumption_fixture.h"
#include "data/database.h"
#include "support/stations_at_once.h"

using namespace qarvo;
using test::ConsumptionTest;
using test::kBookingTime;

class BookingTest : public ConsumptionTest {};

// Books three units in room 102, which belongs to the group headed by 101, and compares the stored
// line column by column.
TEST_P(BookingTest, GoodsLineCarriesItsAmountGroupStockAndNumber) {
    const BookingOutcome outcome = book(QStringLiteral("102"), QStringLiteral("0001"), QStringLiteral("3"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.consumptionNumber, QStringLiteral("2403050000"));
    // A successful booking also writes its number into the session, so the session passed in is
    // changed by the call.
    EXPECT_EQ(session.consumptionNumber, outcome.consumptionNumber);
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {outcome.consumptionNumber});
    ASSERT_TRUE(line);
    // A freshly booked line points to itself in xfPk. A line split off by a transfer keeps the
    // source's number there instead.
    EXPECT_EQ(line->text(QStringLiteral("xfPk")), outcome.consumptionNumber);
    EXPECT_EQ(line->text(QStringLiteral("fth")), QStringLiteral("102"));
    EXPECT_EQ(line->text(QStringLiteral("xfhb")), QStringLiteral("101"));  // the group's head
    // 3 × 8.50 = 25.50, compared in cents to avoid rounding noise.
    EXPECT_EQ(line->money(QStringLiteral("xfje")), Money::fromCents(2550));
    EXPECT_EQ(line->money(QStringLiteral("dqdj")), Money::fromCents(850));
    EXPECT_DOUBLE_EQ(line->number(QStringLiteral("dzbl")), 1.0);
    EXPECT_DOUBLE_EQ(line->number(QStringLiteral("xfcb")), 3.25);
    EXPECT_EQ(line->text(QStringLiteral("xfzs")), QStringLiteral("否"));
    EXPECT_EQ(line->text(QStringLiteral("khbh")), QStringLiteral("0000000000"));
    EXPECT_EQ(line->text(QStringLiteral("khxm")), QStringLiteral("普通宾客"));
    EXPECT_EQ(line->text(QStringLiteral("Users")), QStringLiteral("001"));
    EXPECT_EQ(line->text(QStringLiteral("jbbc")), QStringLiteral("*"));
    EXPECT_EQ(line->dateTime(QStringLiteral("xfsj")), kBookingTime);
    // Goods have no turn, so all four turn flags must be off. One flag that is set makes the whole
    // expression true and fails the check.
    EXPECT_FALSE(line->flag(QStringLiteral("xflz")) || line->flag(QStringLiteral("xfdz")) ||
                 line->flag(QStringLiteral("xfjb")) || line->flag(QStringLiteral("xfmz")));
    // The stock starts at 10 and the line takes 3.
    EXPECT_DOUBLE_EQ(stock(), 7.0);
    // The counter row holds the number issued last, not the next one to be issued.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString(), outcome.consumptionNumber);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TJSxf")), 0);

    // Without stock keeping the stock stays; a negative quantity books a negative line.
    setStockKeeping(false);
    const BookingOutcome negative = book(QStringLiteral("101"), QStringLiteral("0001"), QStringLiteral("-2"));
    ASSERT_TRUE(negative.result.ok);
    EXPECT_DOUBLE_EQ(stock(), 7.0);
    // -2 × 8.50 = -17.00. The sign of the quantity carries over into the amount.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xfje FROM Tlbxf WHERE Pkid = ?"), {negative.consumptionNumber}).toDouble(), -17.0);
}

TEST_P(BookingTest, TechnicianLineBooksEveryTechnicianWithCommission) {
    // The plan is keyed by position JS01, item 0002 and class 0000. For a requested turn the
    // columns dztc, dztclx and dzJs set the result, and "元" makes it independent of the item's
    // price.
    db().exec(QStringLiteral("INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB, dztc, dztclx, lztc, lztclx, jztc, jztclx, mztc, "
                             "mztclx, fwtc, fwtclx, dzJs, Dzbd, LzBd, jzbd, mzbd, tcfl) VALUES "
                             "('JS01', '0002', '0000', 15, '元', 10, '%', 0, '无', 0, '无', 0, '无', 5, 0, 0, 0, 0, 0)"));
    const BookingOutcome outcome =
        book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101, 102"), TurnChoice::Requested);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // The text was typed with a blank after the comma. The outcome and the stored jsgh hold the
    // trimmed numbers, so later comparisons need no trimming.
    EXPECT_EQ(outcome.technicians, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    // Bars also stand at both ends, so looking for "|101|" can't hit a longer number that merely
    // contains 101.
    EXPECT_EQ(TechnicianTileList(outcome.technicians), QStringLiteral("|101|102|"));
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {outcome.consumptionNumber});
    EXPECT_EQ(line->text(QStringLiteral("jsgh")), QStringLiteral("101,102"));
    EXPECT_TRUE(line->flag(QStringLiteral("xfdz")));
    EXPECT_FALSE(line->flag(QStringLiteral("xflz")));
    const auto rows = db().query(QStringLiteral("SELECT * FROM TJSxf ORDER BY jsgh"));
    // Must stop on a wrong count, because rows[0] is read after the loop.
    ASSERT_EQ(rows.size(), 2u);
    // There is one row per technician, and each carries the full commission of 20; the amount is
    // not divided between the two.
    for (const Row& row : rows) {
        EXPECT_EQ(row.text(QStringLiteral("xfid")), outcome.consumptionNumber);
        EXPECT_EQ(row.text(QStringLiteral("zdh")), QStringLiteral("*"));
        EXPECT_EQ(row.text(QStringLiteral("Fjh")), QStringLiteral("101"));
        EXPECT_EQ(row.text(QStringLiteral("Fwzt")), QStringLiteral("计时"));
        EXPECT_EQ(row.dateTime(QStringLiteral("fwxfsj")), kBookingTime);
        // With this item and a quantity of 1, fwxzsj and fwtxsj coincide, 3600 seconds after the
        // booking time.
        EXPECT_EQ(row.dateTime(QStringLiteral("fwxzsj")), kBookingTime.addSecs(3600));
        EXPECT_EQ(row.dateTime(QStringLiteral("fwtxsj")), kBookingTime.addSecs(3600));
        EXPECT_DOUBLE_EQ(row.number(QStringLiteral("Jstc")), 20.0);  // 15 per turn + 5 surcharge
    }
    EXPECT_EQ(rows[0].text(QStringLiteral("jsxm")), QStringLiteral("小张"));
    // The same booking turns both staff rows busy, puts them in room 101 and sets the mark for a
    // requested turn.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygStatus = '忙' AND bfbm = '101' AND Ygfwlb = '点'")), 2);
}

TEST_P(BookingTest, EachTurnKindSetsOneFlagAndTheTechniciansMark) {
    struct Case { TurnChoice turn; const char* column; const char* mark; };
    // Each row pairs a turn choice with the line column it sets and the mark the technician's
    // staff row gets.
    const Case cases[] = {{TurnChoice::Rotation, "xflz", "轮"}, {TurnChoice::Requested, "xfdz", "点"},
                          {TurnChoice::Extra, "xfjb", "加"}, {TurnChoice::Bought, "xfmz", "买"}};
    for (const Case& c : cases) {
        // The previous round left technician 101 busy. Without this reset the next booking would
        // ask whether to go on, and a prompter with no scripted answer says No, as the refusal
        // test shows.
        db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '闲', Ygfwlb = '' WHERE yggh = '101'"));
        const BookingOutcome outcome =
            book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101"), c.turn);
        ASSERT_TRUE(outcome.result.ok) << c.column;
        const auto line = db().queryOne(QStringLiteral("SELECT xflz, xfdz, xfjb, xfmz FROM Tlbxf WHERE Pkid = ?"),
                                        {outcome.consumptionNumber});
        // Looks at all four columns and not just the expected one, so a second flag left on beside
        // the right one fails as well. The comparison is true for the expected column alone.
        for (const char* column : {"xflz", "xfdz", "xfjb", "xfmz"})
            EXPECT_EQ(line->flag(QString::fromLatin1(column)), qstrcmp(column, c.column) == 0) << c.column << " " << column;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ygfwlb FROM ygzl WHERE yggh = '101'")).toString(),
                  QString::fromUtf8(c.mark));
    }
}

TEST_P(BookingTest, RefusalsWriteNothing) {
    // Technician 102 is busy in room 104 beforehand. His room is read again after the refusals, so
    // a booking that was refused but had already moved him would be noticed.
    db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '忙', bfbm = '104' WHERE yggh = '102'"));
    struct Case { const char* item; const char* quantity; const char* technicians; const char* price; const char* message;
                  BookingField focus; };
    // In "101,103" the first technician is free and the second is not, and the whole booking is
    // refused. The quantity limit applies to the size without its sign, hence -10000 fails like a
    // too large positive number. An operator's No gives an empty message, yet the outcome is still
    // not ok and still names the field to return to.
    const Case cases[] = {
        {"0002", "1", "999", "0", "技师工号999不存在！", BookingField::Technicians},
        {"0002", "1", "801", "0", "技师工号801不存在！", BookingField::Technicians},  // an attendant is no technician
        {"0002", "1", "101,103", "0", "技师103买钟状态，请更换其他工作人员！", BookingField::Technicians},
        {"0002", "1", "102", "0", "", BookingField::Technicians},  // busy, and the operator says No
        {"0001", "x", "", "0", "数量不是一个合法的实数！", BookingField::Quantity},
        {"0001", "999999999", "", "0", "数量过大，每行最多9999！", BookingField::Quantity},
        {"0001", "-10000", "", "0", "数量过大，每行最多9999！", BookingField::Quantity},
        {"0003", "1", "", "abc", "项目单价不是一个合法的实数！", BookingField::Price},
    };
    for (const Case& c : cases) {
        BookingRequest request;
        request.room = QStringLiteral("101");
        request.itemCode = QString::fromLatin1(c.item);
        request.quantity = QString::fromLatin1(c.quantity);
        request.technicians = QString::fromLatin1(c.technicians);
        request.price = QString::fromLatin1(c.price);
        const BookingOutcome outcome = BookConsumption(db(), session, prompter, request);
        EXPECT_FALSE(outcome.result.ok) << c.message;
        // The expected messages are UTF-8 literals, so fromLatin1, good enough for the ASCII
        // inputs above, would garble them.
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.focus, c.focus) << c.message;
    }
    // Compares the whole list: the eight rows together raised one question, so the other seven
    // were refused without asking the operator anything.
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("该技师正在工作状态,是否继续？")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TJSxf")), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bfbm FROM ygzl WHERE yggh = '102'")).toString(), QStringLiteral("104"));

    // A busy technician is booked after Yes and moves to the new room; a resting one likewise.
    db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '休' WHERE yggh = '101'"));
    // Two answers are queued because two questions follow, in the order the technicians are typed:
    // first 101, who rests, then 102, who is busy.
    prompter.answer(true);
    prompter.answer(true);
    ASSERT_TRUE(book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101,102")).result.ok);
    // Skips the first entry, the question left over from the refused row above.
    EXPECT_EQ(prompter.shown.mid(1), (QStringList{QStringLiteral("该技师正在休息状态,是否转入工作状态？"),
                                                  QStringLiteral("该技师正在工作状态,是否继续？")}));
    // Both are counted in room 101, so 102 has left room 104.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygStatus = '忙' AND bfbm = '101'")), 2);
}

// A line never holds more than 9,999: booked at the bound, "+" stops there.
TEST_P(BookingTest, ALineStopsAtTheMostAQuantityMayBe) {
    const BookingOutcome booked = book(QStringLiteral("101"), QStringLiteral("0001"), QStringLiteral("9999"), QString());
    ASSERT_TRUE(booked.result.ok) << booked.result.message.toStdString();
    // ChangeQuantity addresses a line by row_key, not by its consumption number, so the key is
    // looked up first.
    const qint64 key = db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE Pkid = ?"), {booked.consumptionNumber}).toLongLong();
    EXPECT_EQ(ChangeQuantity(db(), session, key, 1).message, QStringLiteral("数量过大，每行最多9999！"));
    // The refused step must leave the stored quantity at exactly 9999.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT xssl FROM Tlbxf WHERE row_key = ?"), {key}).toDouble(), 9999.0);
    // The bound blocks the way up only; one step down to 9998 is still allowed.
    EXPECT_TRUE(ChangeQuantity(db(), session, key, -1).ok);
}

TEST_P(BookingTest, StationRulesAndRight) {
    struct Case { bool ticket, technician, attendant; const char* salesperson; const char* message; BookingField focus; };
    // The first three rows each switch on one demand of the workstation and leave that field
    // blank. The last one demands nothing but names a salesperson who does not exist: an optional
    // field is still checked once it is filled.
    const Case cases[] = {
        {true, false, false, "", "单据编号不能为空！", BookingField::Ticket},
        {false, true, false, "", "技师工号不能为空！", BookingField::Technicians},
        {false, false, true, "", "服务工号不能为空！", BookingField::Salesperson},
        {false, false, false, "999", "服务工号不存在！", BookingField::Salesperson},
    };
    for (const Case& c : cases) {
        // All three demands are assigned in each round, so none is carried over from the row
        // before and the message can come from one rule alone.
        session.workstation.needsTicket = c.ticket;
        session.workstation.needsTechnician = c.technician;
        session.workstation.needsAttendant = c.attendant;
        BookingRequest request;
        request.room = QStringLiteral("101");
        request.itemCode = QStringLiteral("0002");
        request.quantity = QStringLiteral("1");
        request.price = QStringLiteral("88");
        request.salesperson = QString::fromLatin1(c.salesperson);
        const BookingOutcome outcome = BookConsumption(db(), session, prompter, request);
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.focus, c.focus) << c.message;
    }
    // Drops the station's demands before the permissions are cleared, so the refusal that follows
    // can come just from the missing right.
    session.workstation = {};
    session.permissions.clear();
    EXPECT_EQ(book(QStringLiteral("101"), QStringLiteral("0001")).result.message, QStringLiteral("没有可操作的权限！"));
    // Covers the four table rows and the booking without permission together.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 0);
}

TEST_P(BookingTest, RoomSettledMeanwhileRefusesTheBooking) {
    // Another workstation settled room 104 after this window opened on it.
    auto other = testDatabase().connectAnother();
    // Written through the second connection, so the first one learns of it only by reading the
    // database again. A room state remembered from earlier would let the booking through.
    other->exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_zsp = '' WHERE BF_bm = '104'"));
    const BookingOutcome outcome = book(QStringLiteral("104"), QStringLiteral("0001"), QStringLiteral("2"));
    EXPECT_FALSE(outcome.result.ok);
    EXPECT_EQ(outcome.result.message, QStringLiteral("该房间号还没有发出，请重输！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 0);
    // Still the initial 10, so the refusal came before the stock was touched or undid the change.
    EXPECT_DOUBLE_EQ(stock(), 10.0);
    // An empty counter means that the refused booking used up no number and the next successful
    // one leaves no gap.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString(), QString());
}

TEST_P(BookingTest, ConcurrentWorkstationsGetDistinctNumbers) {
    constexpr int kWriters = 3;
    constexpr int kRounds = 8;
    // Sized up front with one list per station. Each station appends to its own list, so the lists
    // need no lock, provided the vector is not resized while the stations run.
    std::vector<QStringList> taken(kWriters);
    const auto errors = test::RunStationsAtOnce(testDatabase(), kWriters, kBookingTime, [&](Database& station, int w) {
        // BookConsumption writes the new number into the session, so each station works on its own
        // copy. Sharing the fixture's session would let the stations overwrite one another.
        Session own = session;
        test::ScriptedPrompter quiet;
        BookingRequest request;
        request.room = QStringLiteral("101");
        request.itemCode = QStringLiteral("0001");
        request.price = QStringLiteral("0");
        request.quantity = QStringLiteral("1");
        for (int i = 0; i < kRounds; ++i) {
            const BookingOutcome outcome = BookConsumption(station, own, quiet, request);
            // An ASSERT in here would just return from the lambda. Throwing ends this station's
            // rounds and carries the refusal message along.
            if (!outcome.result.ok)
                throw std::runtime_error(outcome.result.message.toStdString());
            taken[w] << outcome.consumptionNumber;
        }
    });
    // 3 stations × 8 rounds = 24 numbers are expected. A duplicate, or a round that failed, breaks
    // the check.
    EXPECT_EQ(test::ExpectNoNumberTwice(errors, taken).size(), kWriters * kRounds);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT Pkid) FROM Tlbxf")), kWriters * kRounds);
    // 10 - 24 = -14. The exact figure shows that no station's deduction was lost to another's, and
    // also that a booking beyond the stock is accepted.
    EXPECT_DOUBLE_EQ(stock(), 10.0 - kWriters * kRounds);
}

TEST_P(BookingTest, SearchTakesTypedTextLiterallyAndShowsStock) {
    // Reduces a search to the codes it found, in the order returned, so the comparisons below
    // check order as well as content.
    const auto names = [&](const QString& text) {
        QStringList out;
        for (const SellableItem& item : SearchSellableItems(db(), text, true))
            out << item.code;
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("kl")), QStringList{QStringLiteral("0001")});   // initials, any case
    EXPECT_EQ(names(QStringLiteral("足")), QStringList{QStringLiteral("0002")});
    // An empty search text does not filter: all three items come back, sorted by code.
    EXPECT_EQ(names(QString()), (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
    // As a raw LIKE pattern "%" would match everything, and "0_0" would match the "000" in 0001.
    // Empty results show that both characters are searched for as typed.
    EXPECT_TRUE(names(QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(names(QStringLiteral("0_0")).isEmpty());
    EXPECT_DOUBLE_EQ(SearchSellableItems(db(), QStringLiteral("0001"), true).front().stock, 10.0);
    // The category is part of the query, so the row limit never hides a category's items.
    const auto services = SearchSellableItems(db(), QString(), true, QStringLiteral("02"));
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services.front().code, QStringLiteral("0002"));
}

INSTANTIATE_ENGINES(BookingTest);
