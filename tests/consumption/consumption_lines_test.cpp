/*
 * Books lines through the fixture and then applies the actions an operator can take on them:
 * delete, plus and minus, giving away, transfer, changing commissions and rating; the technicians'
 * state by hand is tested beside them. A return is a line of its own with a negative quantity,
 * numbered like the original plus "T", and several rules therefore work on the net quantity,
 * booked minus returned. Actions that take a single line find it by row key. Stock starts at 10
 * and is followed through each test, so moving a step changes the figures expected after it.
 */
#include "consumption/consumption_lines.h"
#include "consumption/line_transfer.h"
#include "consumption/technician_status.h"
#include "consumption_fixture.h"
#include "data/database.h"

using namespace qarvo;
using test::ConsumptionTest;

class LineActionsTest : public ConsumptionTest {
protected:
    // Checks with EXPECT because ASSERT can't be used in a function that returns a value. A failed
    // booking is reported, but the test goes on with whatever number came back.
    QString bookCola(const QString& quantity, const QString& room = QStringLiteral("101")) {
        const BookingOutcome outcome = book(room, QStringLiteral("0001"), quantity);
        EXPECT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        return outcome.consumptionNumber;
    }
    // Reads the quantity stored on that one line. Returns are not subtracted here; NetQuantity
    // does that.
    double quantityOf(const QString& number) {
        return db().scalar(QStringLiteral("SELECT xssl FROM Tlbxf WHERE Pkid = ?"), {number}).toDouble();
    }
};

TEST_P(LineActionsTest, DeleteOnlyLinesBookedInThisWindowWithoutReturns) {
    const QString here = bookCola(QStringLiteral("3"));
    const QString returned = bookCola(QStringLiteral("2"));
    addReturn(returned, 1);
    const QString elsewhere = bookCola(QStringLiteral("1"));
    // Stands for the lines booked in the open window. It leaves out one booked line and the return
    // line, so those two fail on this ground, while the line with a return fails although it is
    // listed.
    const QSet<QString> bookedHere{here, returned};
    // 10 - 3 - 2 - 1 = 4. The fixture's addReturn does not put the returned unit back into stock.
    EXPECT_DOUBLE_EQ(stock(), 4.0);

    // Answers Yes to any question, so a refusal below comes from the rules and not from the
    // operator.
    prompter.fallback = true;
    struct Case { QString number; bool deleted; };
    const Case cases[] = {{elsewhere, false}, {returned, false}, {returned + QLatin1Char('T'), false}, {here, true}};
    for (const Case& c : cases) {
        const OpResult result = DeleteLine(db(), session, prompter, rowKeyOf(c.number), bookedHere);
        EXPECT_EQ(result.ok, c.deleted) << c.number.toStdString();
        if (!c.deleted)
            EXPECT_EQ(result.message, QStringLiteral("该单不允许删除！"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE Pkid = ?"), {here}), 0);
    EXPECT_DOUBLE_EQ(stock(), 7.0);  // the deleted line's 3 came back

    // Closing the window locks the operator's lines.
    const QString later = bookCola(QStringLiteral("1"));
    // Works on the operator's lines in the database. The next call still lists the line as booked
    // here, so it is the lock that refuses the deletion.
    LockOperatorLines(db(), session.operatorNo);
    EXPECT_EQ(DeleteLine(db(), session, prompter, rowKeyOf(later), {later}).message, QStringLiteral("该单不允许删除！"));
}

TEST_P(LineActionsTest, PlusAndMinusFollowNetQuantityAndStock) {
    const QString one = bookCola(QStringLiteral("1"));
    const QString three = bookCola(QStringLiteral("3"));
    addReturn(three, 2);
    const QString returnLine = three + QLatin1Char('T');
    // The original's number and the return's number lead to the same net quantity, 3 - 2 = 1.
    EXPECT_DOUBLE_EQ(NetQuantity(db(), three), 1.0);
    EXPECT_DOUBLE_EQ(NetQuantity(db(), returnLine), 1.0);
    // 10 - 1 - 3 = 6, again without the returned units.
    EXPECT_DOUBLE_EQ(stock(), 6.0);

    struct Case { QString number; int step; bool changes; double quantityAfter; };
    // The rows build on one another and must stay in this order. The first minus on the line of
    // three is allowed as it brings the net from 1 to 0; the same step again is refused although
    // the line itself still shows 2.
    const Case cases[] = {
        {one, -1, false, 1},         // never below 1
        {returnLine, 1, false, -2},  // a return line is not raised
        {one, 1, true, 2},
        {three, -1, true, 2},        // net 1 -> 0
        {three, -1, false, 2},       // net would go below 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeQuantity(db(), session, rowKeyOf(c.number), c.step).ok, c.changes) << c.number.toStdString() << c.step;
        EXPECT_DOUBLE_EQ(quantityOf(c.number), c.quantityAfter) << c.number.toStdString() << c.step;
    }
    // The amount follows the quantity: 2 × 8.50 = 17.00.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xfje FROM Tlbxf WHERE Pkid = ?"), {one}).toDouble(), 17.0);
    EXPECT_DOUBLE_EQ(stock(), 6.0);  // one taken by plus, one given back by minus
}

TEST_P(LineActionsTest, ComplimentaryZeroesTheLineAndItsReturns) {
    const QString cola = bookCola(QStringLiteral("3"));
    addReturn(cola, 1);
    prompter.fallback = true;
    // Gives no reason at all. That is accepted as long as the shop's setting does not ask for one,
    // which is the case until the setting is inserted further down.
    const auto noReason = [] { return std::optional<QString>(); };
    ASSERT_TRUE(MakeComplimentary(db(), session, prompter, rowKeyOf(cola), noReason).ok);
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {cola});
    EXPECT_EQ(line->text(QStringLiteral("xmmc")), QStringLiteral("可乐(赠)"));
    EXPECT_EQ(line->text(QStringLiteral("xfzs")), QStringLiteral("赠"));
    EXPECT_DOUBLE_EQ(line->number(QStringLiteral("dqdj")), 0.0);
    // Sums the room's lines including the return. Had only the original been set to zero, the
    // return's negative amount would remain.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SUM(xfje) FROM Tlbxf WHERE fth = '101'")).toDouble(), 0.0);
    // Giving away is not repeatable: the mark set by the first call blocks a second one.
    EXPECT_EQ(MakeComplimentary(db(), session, prompter, rowKeyOf(cola), noReason).message, QStringLiteral("该项目已赠送！"));
    EXPECT_EQ(MakeComplimentary(db(), session, prompter, rowKeyOf(cola + QLatin1Char('T')), noReason).message,
              QStringLiteral("该项目已退，不能被赠送！"));

    const QString gone = bookCola(QStringLiteral("1"));
    // One booked and one returned leaves a net of 0, so there is nothing left to give.
    addReturn(gone, 1);
    EXPECT_EQ(MakeComplimentary(db(), session, prompter, rowKeyOf(gone), noReason).message, QStringLiteral("没有可赠送的项目！"));
    const QString service = book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101")).consumptionNumber;
    EXPECT_EQ(MakeComplimentary(db(), session, prompter, rowKeyOf(service), noReason).message, QStringLiteral("足疗 不是可赠送的项目！"));
    // An empty row key stands for no line being selected. It gets a message of its own and is not
    // looked up.
    EXPECT_EQ(MakeComplimentary(db(), session, prompter, std::nullopt, noReason).message, QStringLiteral("没有可操作的项目！"));

    // A shop that asks for a reason: blank is refused, a reason is kept in the remark.
    db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue) VALUES ('QT_ZSQRYY', TRUE)"));
    // The setting was inserted after the session began and counts for the very next call. A single
    // blank is treated as no reason.
    const QString other = bookCola(QStringLiteral("1"));
    EXPECT_EQ(MakeComplimentary(db(), session, prompter, rowKeyOf(other), [] { return std::optional<QString>(QStringLiteral(" ")); }).message,
              QStringLiteral("请填写赠送原因！"));
    ASSERT_TRUE(MakeComplimentary(db(), session, prompter, rowKeyOf(other), [] { return std::optional<QString>(QStringLiteral("老客户")); }).ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xfbz FROM Tlbxf WHERE Pkid = ?"), {other}).toString(), QStringLiteral("老客户"));
}

TEST_P(LineActionsTest, TransferSplitsOrMovesWithinTheNetQuantity) {
    const QString cola = bookCola(QStringLiteral("5"));
    addReturn(cola, 1);  // net 4
    // Filled by position: row key, quantity as typed, target room. The same request is used again
    // for the refusals, which change the last two and keep the source line.
    TransferRequest request{rowKeyOf(cola), QStringLiteral("2"), QStringLiteral("102")};
    TransferOutcome outcome = TransferLine(db(), session, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // 2 of 5 move away: the source keeps its number and 3 units, and the target gets a new line of
    // 2 × 8.50 = 17.00.
    EXPECT_DOUBLE_EQ(quantityOf(cola), 3.0);
    const auto moved = db().queryOne(QStringLiteral("SELECT * FROM Tlbxf WHERE Pkid = ?"), {outcome.newNumber});
    EXPECT_EQ(moved->text(QStringLiteral("fth")), QStringLiteral("102"));
    EXPECT_EQ(moved->text(QStringLiteral("xfhb")), QStringLiteral("101"));  // the target's group, not its bare code
    EXPECT_EQ(moved->text(QStringLiteral("zdsp")), QStringLiteral("101"));
    // The new line refers back to the line it was split from, so the link to the original booking
    // survives the move.
    EXPECT_EQ(moved->text(QStringLiteral("xfPk")), cola);
    EXPECT_DOUBLE_EQ(moved->number(QStringLiteral("xfje")), 17.0);
    EXPECT_DOUBLE_EQ(stock(), 5.0);  // a transfer keeps the stock
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'QTCZ'")).toString(),
              QStringLiteral("从101转入102 可乐"));

    struct Case { const char* quantity; const char* room; const char* message; };
    // Each row carries one fault and is otherwise valid, so the message can be traced to a single
    // rule. The quantity is limited by the net, here 3 - 1 = 2, and not by the 3 units the line
    // still shows.
    const Case refusals[] = {
        {"a", "104", "转出数量不是一个合法的实数！"}, {"0", "104", "转出数量必须大于0！"},
        {"3", "104", "转出数量超过当前总数量！"},  // 3 left but one of them returned
        {"1", "", "转入房间不能为空！"}, {"1", "101", "转入房间和转出房间一致！"},
        {"1", "999", "该转入房间号不存在，请重输！"}, {"1", "103", "该转入房间号还没有发出，请重输！"},
    };
    for (const Case& c : refusals) {
        request.quantity = QString::fromLatin1(c.quantity);
        request.targetRoom = QString::fromLatin1(c.room);
        EXPECT_EQ(TransferLine(db(), session, request).result.message, QString::fromUtf8(c.message)) << c.message;
    }

    // A whole technician line moves with its technician rows.
    const QString service = book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101")).consumptionNumber;
    // The quantity equals the whole line, so nothing stays behind: the old number disappears and
    // the line lives on in room 104 under a new one.
    outcome = TransferLine(db(), session, {rowKeyOf(service), QStringLiteral("1"), QStringLiteral("104")});
    ASSERT_TRUE(outcome.result.ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE Pkid = ?"), {service}), 0);
    // The technician's row has to follow with both its room and its line number, otherwise it
    // would point to a line that no longer exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TJSxf WHERE Fjh = '104' AND xfid = ?"), {outcome.newNumber}), 1);
    // The technician now serves in 104: the tile says so, and 101's checkout will not free him.
    EXPECT_TRUE(outcome.movedTechnicians);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bfbm FROM ygzl WHERE yggh = '101'")).toString(), QStringLiteral("104"));

    // One who keeps another service in the source room stays there.
    const QString first = book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("102")).consumptionNumber;
    prompter.fallback = true;  // yes, the busy technician takes a second service
    // Gives technician 102 a second service in room 101, so that moving the first one away still
    // leaves him work there.
    book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("102"));
    outcome = TransferLine(db(), session, {rowKeyOf(first), QStringLiteral("1"), QStringLiteral("104")});
    ASSERT_TRUE(outcome.result.ok);
    // The line has moved but the technician has not. A caller can't conclude from a successful
    // transfer that the staff's rooms have changed; this flag tells.
    EXPECT_FALSE(outcome.movedTechnicians);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bfbm FROM ygzl WHERE yggh = '102'")).toString(), QStringLiteral("101"));
}

TEST_P(LineActionsTest, TechnicianStatusByHand) {
    // The row is inserted without status, turn mark or room, so releasing this technician has to
    // cope with columns that no booking has ever filled.
    db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, dqzt) VALUES ('105', '新人', 'JS01', '正常')"));  // never booked
    // Three refusals come before the one success: a room that exists but is not in use, a room
    // that does not exist, and no room at all.
    EXPECT_EQ(SetTechnicianBusy(db(), QStringLiteral("101"), QStringLiteral("103")).message, QStringLiteral("房间还没有被使用！"));
    EXPECT_EQ(SetTechnicianBusy(db(), QStringLiteral("101"), QStringLiteral("999")).message, QStringLiteral("房间号不存在！"));
    EXPECT_EQ(SetTechnicianBusy(db(), QStringLiteral("101"), QString()).message, QStringLiteral("请输入房间号！"));
    ASSERT_TRUE(SetTechnicianBusy(db(), QStringLiteral("101"), QStringLiteral("104")).ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bfbm FROM ygzl WHERE yggh = '101'")).toString(), QStringLiteral("104"));

    // Besides the newcomer this releases 103, whose bought turn makes a booking fail in the
    // refusal test.
    for (const char* staffNo : {"105", "103"})
        ASSERT_TRUE(SetTechnicianFree(db(), QString::fromLatin1(staffNo), QStringLiteral("休")).ok);
    const auto released = db().queryOne(QStringLiteral("SELECT * FROM ygzl WHERE yggh = '103'"));
    EXPECT_EQ(released->text(QStringLiteral("Ygfwlb")), QString());  // the bought turn is over
    EXPECT_EQ(released->integer(QStringLiteral("ygpxid")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygStatus = '休' AND yggh IN ('103', '105')")), 2);
    // Released, the technician can be booked again.
    prompter.fallback = true;  // yes, the resting technician goes to work
    // The booking succeeds after one question, whether to call the resting technician to work.
    // Without the release it would be refused outright.
    EXPECT_TRUE(book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("103")).result.ok);
}

TEST_P(LineActionsTest, CommissionChangeNeedsOneAmountPerTechnician) {
    const QString service =
        book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101,102")).consumptionNumber;
    // Amounts belong to technicians by position, so two technicians with one amount can't be
    // matched and the change is refused.
    EXPECT_EQ(ChangeLineCommissions(db(), session, service, QStringLiteral("101,102"), QStringLiteral("30")).message,
              QStringLiteral("请正确填写技师提成！"));
    // The first amount is valid and the second is not. The change is refused as a whole with a
    // message of its own.
    EXPECT_EQ(ChangeLineCommissions(db(), session, service, QStringLiteral("101,102"), QStringLiteral("30,x")).message,
              QStringLiteral("提成不是合法的数字！"));
    ASSERT_TRUE(ChangeLineCommissions(db(), session, service, QStringLiteral("101,102"), QStringLiteral("30,40.5")).ok);
    const auto shown = LineCommissions(db(), service);
    // Stops before the two entries are read by index.
    ASSERT_EQ(shown.size(), 2u);
    // The amounts come back in the short form an operator would type, "30" and not "30.000", in
    // the same order as the technicians.
    EXPECT_EQ(shown[0], std::make_pair(QStringLiteral("101"), QStringLiteral("30")));
    EXPECT_EQ(shown[1], std::make_pair(QStringLiteral("102"), QStringLiteral("40.5")));
}

TEST_P(LineActionsTest, RatingsNeedEveryTechnician) {
    book(QStringLiteral("101"), QStringLiteral("0002"), QStringLiteral("1"), QStringLiteral("101,102"));
    // The technicians are collected from what was booked for 101. The result of the booking above
    // is not looked at, but a failure there would show in this list.
    const QStringList technicians = GroupTechnicians(db(), QStringLiteral("101"));
    ASSERT_EQ(technicians, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    // Leaves out 102 on purpose; the message must name the technician who still lacks a rating.
    std::map<QString, QString> ratings{{QStringLiteral("101"), QStringLiteral("满意")}};
    EXPECT_EQ(RateTechnicians(db(), QStringLiteral("101"), technicians, ratings).message, QStringLiteral("请您对技师102进行评价！"));
    // A poor rating is as valid as a good one: what counts is that each technician in the list has
    // an entry.
    ratings[QStringLiteral("102")] = QStringLiteral("不满意");
    ASSERT_TRUE(RateTechnicians(db(), QStringLiteral("101"), technicians, ratings).ok);
    // The rating is stored on the technician's service row in TJSxf, not on the staff record.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Fwdc FROM TJSxf WHERE jsgh = '102'")).toString(), QStringLiteral("不满意"));
}

INSTANTIATE_ENGINES(LineActionsTest);
