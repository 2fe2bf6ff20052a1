/*
 * Operates the employee dialog through its own widgets, found by object name or button caption,
 * and then checks the database for what was saved. One test edits an employee whose stored picture
 * cannot be decoded, the other adds one by keyboard alone. In both, an empty prompter.shown means
 * the save went through without any message.
 */
#include "data/settings_file.h"
#include "staff/employee_entry_window.h"
#include "staff/employees.h"
#include "staff_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qarvo;

class EmployeeEntryWindowTest : public test::StaffTest {
protected:
    // Chinese text arrives from the input method as a commit.
    static void typeChinese(QWidget* field, const QString& text) {
        // sendEvent delivers at once, so the event may live on the stack and the text is in the
        // field when this returns.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }
    // Takes the first button with that caption. ADD_FAILURE does not stop the test, so a caller
    // can still be handed a null pointer.
    QPushButton* button(QWidget& window, const QString& caption) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }
};

// The dialog cannot show a damaged picture; saving other changes must not throw the picture away.
TEST_P(EmployeeEntryWindowTest, EditingAroundAnUnreadablePhotoKeepsIt) {
    Employee e;
    e.staffNo = QStringLiteral("001");
    e.name = QStringLiteral("张三");
    e.position = QStringLiteral("JS");
    // Saved without a picture, so the INSERT below adds the only photo row for this number.
    ASSERT_TRUE(SaveEmployee(db(), session, EntryMode::Add, e, {}).result.ok);
    const QByteArray damaged = QByteArray::fromHex("FFD8FFE0") + QByteArray("truncated");
    db().exec(QStringLiteral("INSERT INTO ygzl_pic (ghid, Ghpic) VALUES ('001', ?)"), {damaged});

    ProgramFolder folder(testDatabase().folder());
    TFygzlxx window(db(), session, folder, prompter, EntryMode::Edit, QStringLiteral("001"));
    // The staff number is the key of both the record and its photo, so it is locked while editing.
    EXPECT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("staffNo"))->isEnabled());
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("photo"))->pixmap().isNull());
    window.findChild<QLineEdit*>(QStringLiteral("remark"))->setText(QStringLiteral("夜班"));
    QTest::mouseClick(button(window, QStringLiteral("保存")), Qt::LeftButton);

    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    EXPECT_EQ(FindEmployee(db(), QStringLiteral("001"))->remark, QStringLiteral("夜班"));
    // The photo label is empty, but that must not be taken for a removed picture: the bytes have
    // to be the same as before the save.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ghpic FROM ygzl_pic WHERE ghid = '001'")).toByteArray(), damaged);
}

TEST_P(EmployeeEntryWindowTest, TypingANameFillsInitialsAndEnterFromTheRemarkSaves) {
    ProgramFolder folder(testDatabase().folder());
    TFygzlxx window(db(), session, folder, prompter, EntryMode::Add);
    window.show();
    auto* position = window.findChild<QComboBox*>(QStringLiteral("position"));
    // findData looks for the stored code FW, not for the text shown in the list.
    position->setCurrentIndex(position->findData(QStringLiteral("FW")));
    auto* staffNo = window.findChild<QLineEdit*>(QStringLiteral("staffNo"));
    // With no employees yet the proposal starts at 000; the test overwrites it to see the count go
    // on from 101.
    EXPECT_EQ(staffNo->text(), QStringLiteral("000"));
    staffNo->setText(QStringLiteral("101"));
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("name"));
    typeChinese(name, QStringLiteral("王小二"));
    // One letter per character, filled in as soon as the text arrives and before anything is
    // saved.
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("initials"))->text(), QStringLiteral("WXE"));

    // The remark is the field where Enter saves; in the name field below it does not.
    QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("remark")), Qt::Key_Return);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    const std::optional<EmployeeRow> saved = FindEmployee(db(), QStringLiteral("101"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->initials, QStringLiteral("WXE"));
    EXPECT_EQ(saved->position, QStringLiteral("FW"));

    // The dialog stays open for the next employee.
    EXPECT_TRUE(window.isVisible());
    // The next proposal follows the number just saved, and the name is emptied so that it cannot
    // be saved twice by mistake.
    EXPECT_EQ(staffNo->text(), QStringLiteral("102"));
    EXPECT_TRUE(name->text().isEmpty());

    // Enter in the name moves on instead of saving.
    typeChinese(name, QStringLiteral("赵六"));
    QTest::keyClick(name, Qt::Key_Return);
    // 102 was already proposed and a name was filled in, so a record under this number would mean
    // that Enter had saved.
    EXPECT_FALSE(FindEmployee(db(), QStringLiteral("102")));
}

INSTANTIATE_ENGINES(EmployeeEntryWindowTest);
