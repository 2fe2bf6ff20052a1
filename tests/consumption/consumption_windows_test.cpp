/*
 * Drives the consumption windows and their dialogs with key events against a database, then checks
 * the grid, the messages held by the prompter and the stored rows. The fixture seeds rooms, items
 * and technicians; open() builds the main window on room 101 and points the shared search and
 * lines pointers at its children, so it has to run before a helper that types a search or reads
 * the grid. A modal dialog blocks the key press that opens it, so its handling is queued
 * beforehand. The dialogs for status, commissions and ratings are created directly, without the
 * main window.
 */
#include "consumption/booking_dialog_window.h"
#include "consumption/consumption_lines.h"
#include "consumption/consumption_entry_window.h"
#include "consumption/line_change_window.h"
#include "consumption/line_commission_window.h"
#include "consumption/technician_rating_window.h"
#include "consumption/technician_status_window.h"
#include "support/signed_in_test.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qarvo;

namespace {

// Acts on the modal dialog of type T as soon as its event loop runs.
template <class T>
void whenShown(std::function<void(T*)> act) {
    // The zero timer only queues the action, so this has to be called before the key press that
    // opens the dialog: that key press blocks inside the dialog's own event loop, and the timer
    // fires there. If no dialog came up, the action still fires at the next event loop and records
    // the failure below.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible())
                return act(dialog);
        ADD_FAILURE() << "the dialog did not open";
    });
}

// Types into the booking dialog's focused field, then confirms with F2.
void bookWith(const QString& typed) {
    // The text is captured by value because the action runs after bookWith has returned.
    whenShown<TFxfsl>([typed](TFxfsl* dialog) {
        auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget());
        if (!field) {
            ADD_FAILURE() << "no field has the focus";
            return dialog->reject();
        }
        field->clear();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_F2);
        if (dialog->isVisible())
            dialog->reject();  // the booking was refused: never hang the test
    });
}

}  // namespace

// One occupied room, a drink and a foot bath, two idle technicians.
class ConsumptionWindowTest : public test::SignedInTest {
protected:
    ConsumptionWindowTest() : SignedInTest({QStringLiteral("zjxf"), QStringLiteral("Sfzkfa"), QStringLiteral("tcfa")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so it has to be tested again
        // before the inserts use the database.
        if (IsSkipped())
            return;
        // BF_Status 1 makes room 101 open for booking, while 102 with 0 is the room the refusal
        // tests ask for.
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_zsp) VALUES "
                                 "('101', '001', '0000', 1, '101'), ('102', '001', '0000', 0, '102')"));
        db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve) VALUES "
                                 "('XYLKCXM01', '饮品', 'XYLKCXM', '1', 1), ('XYLFWXM01', '足疗', 'XYLFWXM', '1', 1)"));
        // The tests find these by Xmjp typed in lower case: kqs lists just the water at 5.00, jdzy
        // just the foot bath at 88.
        db().exec(QStringLiteral("INSERT INTO xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmxsj, xmcbj, xmlb, xmxs, NOtVisible, xmzs, "
                                 "xmxyfw, Xmlz, Xmlong) VALUES "
                                 "('0021', '矿泉水', 'KQS', '瓶', 5, 1, 'XYLKCXM01', TRUE, '0', TRUE, FALSE, FALSE, 0), "
                                 "('0001', '经典足浴', 'JDZY', '钟', 88, 0, 'XYLFWXM01', TRUE, '0', TRUE, TRUE, TRUE, 60)"));
        for (const char* staffNo : {"101", "102"})
            db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygjp, ygzw, dqzt, ygStatus, bfbm, Ygfwlb) "
                                     "VALUES (?, ?, 'JS', 'JS01', '正常', '闲', '', '')"),
                      {QString::fromLatin1(staffNo), QStringLiteral("技师") + QString::fromLatin1(staffNo)});
    }

    // search and lines belong to the window just opened and are replaced at the next call. The
    // caller has to keep the returned pointer alive, since destroying the window destroys both
    // widgets.
    std::unique_ptr<TFzjxf> open() {
        auto window = std::make_unique<TFzjxf>(db(), session, prompter, QStringLiteral("101"));
        window->show();
        search = window->findChild<QLineEdit*>(QStringLiteral("itemSearch"));
        lines = window->findChild<QTableView*>(QStringLiteral("lineGrid"));
        return window;
    }
    void typeSearch(const QString& text) {
        search->clear();
        // Key events rather than setText, so the text takes the same route as an operator's
        // typing, including the window's own handling of keys such as plus and minus.
        QTest::keyClicks(search, text);
    }
    int lineCount() const { return lines->model()->rowCount(); }
    QString cell(int row, int column) const { return lines->model()->index(row, column).data().toString(); }
    // The sum runs over the whole table and counts returns as negative, so 2 booked and 1 returned
    // gives 1.
    double quantity() { return db().scalar(QStringLiteral("SELECT SUM(xssl) FROM Tlbxf")).toDouble(); }
    // Two bottles of water at 5.00 on room 101, booked before the window opens.
    bool bookTwoWaters() {
        BookingRequest request;
        request.room = QStringLiteral("101");
        request.itemCode = QStringLiteral("0021");
        request.price = QStringLiteral("5");
        request.quantity = QStringLiteral("2");
        return BookConsumption(db(), session, prompter, request).result.ok;
    }

    QLineEdit* search = nullptr;
    QTableView* lines = nullptr;
};

// One line is booked and deleted in the same window, then a second is booked and survives a close
// and reopen, after which F4 is refused. The right to delete thus ends with the window that made
// the booking, even for the same session.
TEST_P(ConsumptionWindowTest, BooksByKeysAndDeletesOnlyWhileTheBookingWindowIsOpen) {
    auto window = open();
    typeSearch(QStringLiteral("kqs"));
    bookWith(QStringLiteral("1"));
    QTest::keyClick(search, Qt::Key_Return);  // one item listed: Enter books it
    ASSERT_EQ(lineCount(), 1) << prompter.last().toStdString();
    EXPECT_EQ(cell(0, 0), QStringLiteral("矿泉水"));
    EXPECT_EQ(cell(0, 6), QStringLiteral("5.00"));
    EXPECT_TRUE(search->text().isEmpty());

    QTest::keyClick(search, Qt::Key_Minus);  // quantity 1: nothing happens
    EXPECT_DOUBLE_EQ(quantity(), 1);
    QTest::keyClick(search, Qt::Key_Plus);   // a window key, never typed into the search
    EXPECT_DOUBLE_EQ(quantity(), 2);
    EXPECT_TRUE(search->text().isEmpty());
    QTest::keyClick(lines, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(quantity(), 1);
    EXPECT_EQ(cell(0, 4), QStringLiteral("1.00"));

    // The answer has to be queued before F4, because the delete asks for confirmation while the
    // key press is still being handled.
    prompter.answer(true);
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(lineCount(), 0);

    typeSearch(QStringLiteral("kqs"));
    bookWith(QStringLiteral("-2"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(lines->model()->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // Earlier messages are dropped so that the exact list comparison below can hold the refusal
    // alone.
    prompter.shown.clear();
    // The first window object still exists but is closed; from here search and lines point into
    // the second one.
    auto reopened = open();
    ASSERT_EQ(lineCount(), 1);
    lines->selectRow(0);
    QTest::keyClick(reopened.get(), Qt::Key_F4);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("该单不允许删除！")});
    EXPECT_EQ(lineCount(), 1);
}

TEST_P(ConsumptionWindowTest, ATechnicianBookingNamesItsTechniciansToTheBoard) {
    auto window = open();
    QSignalSpy booked(window.get(), &TFzjxf::techniciansBooked);
    typeSearch(QStringLiteral("jdzy"));
    bookWith(QStringLiteral("101,102"));  // the technician page starts on 技师工号
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(lineCount(), 1) << prompter.last().toStdString();
    EXPECT_EQ(cell(0, 13), QStringLiteral("101,102"));
    EXPECT_EQ(cell(0, 11), QStringLiteral("√"));  // 轮钟 preselected
    ASSERT_EQ(booked.count(), 1);
    EXPECT_EQ(booked.first().first().toStringList(), QStringList({QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygStatus = '忙' AND bfbm = '101'")).toInt(), 2);
}

TEST_P(ConsumptionWindowTest, SwitchingRoomsRefusesRoomsThatAreNotOpen) {
    auto window = open();
    auto* roomBox = window->findChild<QLineEdit*>(QStringLiteral("roomBox"));
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(window->focusWidget(), roomBox);
    QTest::keyClicks(roomBox, QStringLiteral("1-02"));  // "-" is a window key, not typed
    EXPECT_EQ(roomBox->text(), QStringLiteral("102"));
    QTest::keyClick(roomBox, Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("该房间号还没有发出，请重输！"));
    EXPECT_EQ(window->room(), QStringLiteral("101"));
}

TEST_P(ConsumptionWindowTest, TechnicianStatusDialogSetsIdleAndRefusesAFreeRoom) {
    db().exec(QStringLiteral("UPDATE ygzl SET ygStatus = '忙', bfbm = '101', Ygfwlb = '买' WHERE yggh = '101'"));
    TFjsztgl refused(db(), prompter, QStringLiteral("101"), QStringLiteral("忙"));
    QSignalSpy refusedSpy(&refused, &TFjsztgl::techniciansChanged);
    // The callback answers in place of a dialog, so makeBusy can run without an event loop; it
    // names room 102, which has BF_Status 0.
    refused.setRoomQuestion([] { return std::optional<QString>(QStringLiteral("102")); });
    refused.makeBusy();
    EXPECT_EQ(prompter.last(), QStringLiteral("房间还没有被使用！"));
    EXPECT_EQ(refusedSpy.count(), 0);

    TFjsztgl dialog(db(), prompter, QStringLiteral("101"), QStringLiteral("忙"));
    QSignalSpy changed(&dialog, &TFjsztgl::techniciansChanged);
    dialog.show();
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("转空闲"))
            button->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto row = db().queryOne(QStringLiteral("SELECT ygStatus, bfbm, Ygfwlb FROM ygzl WHERE yggh = '101'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("ygStatus")), QStringLiteral("闲"));
    EXPECT_EQ(row->text(QStringLiteral("bfbm")), QString());
    EXPECT_EQ(row->text(QStringLiteral("Ygfwlb")), QString());  // the bought turn is released
}

TEST_P(ConsumptionWindowTest, CheckoutDialogsChangeCommissionsAndRateEveryTechnician) {
    BookingRequest request;
    request.room = QStringLiteral("101");
    request.itemCode = QStringLiteral("0001");
    request.price = QStringLiteral("88");
    request.quantity = QStringLiteral("1");
    request.technicians = QStringLiteral("101,102");
    const BookingOutcome booked = BookConsumption(db(), session, prompter, request);
    ASSERT_TRUE(booked.result.ok) << booked.result.message.toStdString();
    const auto line = RoomLines(db(), QStringLiteral("101")).front();
    const auto commission = [&](const char* staffNo) {
        return db().scalar(QStringLiteral("SELECT Jstc FROM TJSxf WHERE jsgh = ?"), {QString::fromLatin1(staffNo)}).toDouble();
    };

    TFjstcxg commissions(db(), session, prompter, line);
    // The dialog is never shown. focusWidget still works, as it gives the child that last asked
    // for the focus and does not need an active window.
    auto* amounts = qobject_cast<QLineEdit*>(commissions.focusWidget());
    ASSERT_TRUE(amounts);
    // One amount for two technicians is refused; 30,40 is then assigned in the order of the
    // numbers, 30 to 101 and 40 to 102.
    amounts->setText(QStringLiteral("30"));
    QTest::keyClick(amounts, Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("请正确填写技师提成！"));
    amounts->setText(QStringLiteral("30,40"));
    QTest::keyClick(amounts, Qt::Key_Return);
    EXPECT_EQ(commissions.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(commission("101"), 30);
    EXPECT_DOUBLE_EQ(commission("102"), 40);

    TFjspjgl rating(db(), prompter, QStringLiteral("101"));
    ASSERT_EQ(rating.technicians(), QStringList({QStringLiteral("101"), QStringLiteral("102")}));
    rating.rate(0, QStringLiteral("满意"));
    // Only index 0 has a rating, so confirming stops at technician 102 and names it; rating index
    // 1 and confirming again then completes the dialog.
    rating.confirm();
    EXPECT_EQ(prompter.last(), QStringLiteral("请您对技师102进行评价！"));
    rating.rate(1, QStringLiteral("不满意"));
    rating.confirm();
    EXPECT_EQ(rating.result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Fwdc FROM TJSxf WHERE jsgh = '102'")).toString(), QStringLiteral("不满意"));
}

TEST_P(ConsumptionWindowTest, F8ReturnsPartOfTheSelectedLineAndStaysOpenOnARefusal) {
    ASSERT_TRUE(bookTwoWaters());
    // Supplies the remark that the Down key reaches below the blank entry of the reason box.
    db().exec(QStringLiteral("INSERT INTO bzsm (id, mc, lb) VALUES ('2403050001', '客人不要', '01')"));
    auto window = open();
    lines->selectRow(0);
    bool stayedOpen = false;
    whenShown<TFxftd>([&](TFxftd* dialog) {
        auto* quantity = dialog->findChild<QLineEdit*>(QStringLiteral("returnQuantity"));
        auto* reason = dialog->findChild<QComboBox*>(QStringLiteral("returnReason"));
        if (!quantity || !reason || dialog->focusWidget() != quantity) {
            ADD_FAILURE() << "the quantity does not have the focus";
            return dialog->reject();
        }
        quantity->clear();
        QTest::keyClicks(quantity, QStringLiteral("3"));
        QTest::keyClick(quantity, Qt::Key_Return);  // on to the reason
        QTest::keyClick(reason, Qt::Key_Down);      // the blank entry, then the remarks
        QTest::keyClick(reason, Qt::Key_Return);    // confirms: more than the line holds
        // Recorded here and checked after the dialog has closed: 3 out of 2 must leave it open for
        // a correction. The chosen reason is kept, so the second attempt changes the quantity
        // alone.
        stayedOpen = dialog->isVisible();
        quantity->clear();
        QTest::keyClicks(quantity, QStringLiteral("1"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QTest::keyClick(reason, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();  // never hang the test
    });
    QTest::keyClick(window.get(), Qt::Key_F8);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("可退的数量不足！")});
    // The return is a row of its own beneath the booked line: 1 at 5.00 gives -1.00 and -5.00, and
    // the quantities add up to 2 - 1 = 1.
    ASSERT_EQ(lineCount(), 2);
    EXPECT_EQ(cell(1, 4), QStringLiteral("-1.00"));
    EXPECT_EQ(cell(1, 6), QStringLiteral("-5.00"));
    EXPECT_DOUBLE_EQ(quantity(), 1);
}

TEST_P(ConsumptionWindowTest, F9RepricesTheSelectedLine) {
    ASSERT_TRUE(bookTwoWaters());
    auto window = open();
    lines->selectRow(0);
    whenShown<TFxfxg>([](TFxfxg* dialog) {
        auto* price = qobject_cast<QLineEdit*>(dialog->focusWidget());
        if (!price || price->text() != QStringLiteral("5.00")) {
            ADD_FAILURE() << "the price does not have the focus";
            return dialog->reject();
        }
        price->clear();
        QTest::keyClicks(price, QStringLiteral("6.5"));
        QTest::keyClick(price, Qt::Key_F2);
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(cell(0, 2), QStringLiteral("6.50"));
    // The amount follows the new price and the unchanged quantity: 2 x 6.50 = 13.00.
    EXPECT_EQ(cell(0, 6), QStringLiteral("13.00"));
}

// TEST_P bodies run only for the parameters supplied by an instantiation, so without this line
// none of the tests above would run.
INSTANTIATE_ENGINES(ConsumptionWindowTest);
