/*
 * Drives the merge, room-state and reservation windows with simulated keys and looks at two sides:
 * what the widgets show, and what is in the database once the window has closed. Widgets are
 * mostly found by object name, so those names are part of what the tests depend on. The windows
 * are given the fixture's prompter, and their questions are answered there without a dialog on the
 * screen.
 */
#include "frontdesk/reservation_entry_window.h"
#include "frontdesk/room_merge_window.h"
#include "frontdesk/room_operations_fixture.h"
#include "frontdesk/room_state_window.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace qarvo;

namespace {

// The room-operation windows as the operator drives them from the keyboard.
class RoomOperationWindowTest : public test::RoomOperationsTest {
protected:
    // Waits until the window is really active, since keyboard focus and shortcuts depend on it and
    // activation may come later than show().
    void showActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_P(RoomOperationWindowTest, MergeWindowAddsWithEnterAndMergesWithF2) {
    openGroup({"101", "102"});
    checkIn(QStringLiteral("103"));
    TFhbsp window(db(), session, prompter);
    showActive(&window);
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("search"));
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("tree"));
    auto* line = window.findChild<QLabel*>(QStringLiteral("rootLine"));
    // findChild returns null when no child has the name, so this stops the test before a pointer
    // is used.
    ASSERT_TRUE(search && tree && line);
    // Nothing clears the field between the two codes; the window itself has to make it ready for
    // the next one after Enter. Room 102 brings its main room 101 along as the root, which leaves
    // 102 and 103 as the two children.
    for (const char* room : {"102", "103"}) {
        QTest::keyClicks(search, QString::fromLatin1(room));
        QTest::keyClick(search, Qt::Key_Return);
    }
    EXPECT_EQ(line->text(), QStringLiteral("合并的主房间：101"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("103(次)"));
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(keyOf("103"), QStringLiteral("101"));
    test::ExpectGroupInvariants(db());
}

TEST_P(RoomOperationWindowTest, RoomStateKeysStepTheChoiceAndConfirmWithEnter) {
    TFkfztgl window(db(), session, prompter);
    showActive(&window);
    auto* room = window.findChild<QLineEdit*>(QStringLiteral("room"));
    ASSERT_TRUE(room);
    // The characters & and ( must be dropped while typing, leaving only 103.
    QTest::keyClicks(room, QStringLiteral("1&0(3"));
    EXPECT_EQ(room->text(), QStringLiteral("103"));
    // Up moves on to the next choice just as Down does, so four keys in a cycle of three end where
    // the first key did, on 维修. If Up went back, the result would be another state.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down})  // 维修, 脏房, 空闲, 维修
        QTest::keyClick(room, key);
    QTest::keyClick(room, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(stateOf("103"), kRoomRepair);
    EXPECT_EQ(window.changedRooms(), QStringList{QStringLiteral("103")});
}

TEST_P(RoomOperationWindowTest, ReservationEntryProposesTheHourAndSavesTheCheckedRooms) {
    TFydfjdj window(db(), session, prompter, QString());
    showActive(&window);
    auto* phone = window.findChild<QLineEdit*>(QStringLiteral("phone"));
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("name"));
    auto* arrival = window.findChild<QDateTimeEdit*>(QStringLiteral("arrival"));
    auto* rooms = window.findChild<QTableView*>(QStringLiteral("rooms"));
    ASSERT_TRUE(phone && name && arrival && rooms);
    EXPECT_EQ(arrival->dateTime(), QDateTime(test::kSettlementTime.date(), QTime(21, 0)));
    auto* model = qobject_cast<QStandardItemModel*>(rooms->model());
    ASSERT_EQ(model->rowCount(), 6);
    // Ticks the second row through the model instead of a mouse click; the row count asserted
    // above guarantees that the item exists.
    model->item(1, 0)->setCheckState(Qt::Checked);
    QTest::keyClicks(phone, QStringLiteral("13800001111"));
    name->setText(QStringLiteral("王先生"));  // typed through an input method
    // Enter in the multi-line text field has to save the reservation and not insert a line break.
    QTest::keyClick(window.findChild<QPlainTextEdit*>(), Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.savedId(), QStringLiteral("240305"));
    // The room code is kept in the UserRole data of the first column, apart from the text shown.
    // The second row is 102, as the state check below confirms.
    EXPECT_EQ(window.changedRooms(), QStringList{model->item(1, 0)->data(Qt::UserRole).toString()});
    EXPECT_EQ(stateOf("102"), kRoomReserved);
}

INSTANTIATE_ENGINES(RoomOperationWindowTest);

}  // namespace
