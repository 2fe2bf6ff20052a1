/*
 * Drives the room, area and room type dialogs as an operator would, by key presses and button
 * clicks, then checks the focus, the prompts and the stored rows. The tests share the fixture's
 * database, session and scripted prompter, whose last message shows why a dialog refused. The add
 * forms stay open after a save and propose a new code, while a modify closes its form. Key presses
 * go to the field that has the focus, so the order of the steps follows the forms' own tab path.
 */
#include "data/settings_file.h"
#include "frontdesk/area_choice_window.h"
#include "frontdesk/hand_tag_area_window.h"
#include "frontdesk/room_form_window.h"
#include "frontdesk/room_setup_window.h"
#include "frontdesk/room_type_form_window.h"
#include "support/signed_in_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qarvo;

class RoomWindowTest : public test::SignedInTest {
protected:
    // The right given to the signed-in session; the refusal test uses a bare Session instead.
    RoomWindowTest() : SignedInTest({QStringLiteral("spsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // Gives the room form a type to choose and the modify test a row to rename.
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '标准间')"));
    }
};

TEST_P(RoomWindowTest, RoomFormAddsRoomAfterRoomWithEnterAndF2) {
    TFkfxxsz form(db(), session, prompter, RoomSetupMode::Add, std::nullopt);
    form.show();
    // Asking for the focus widget, not for a child by type, also proves that the form opens on its
    // code field.
    auto* code = qobject_cast<QLineEdit*>(form.focusWidget());
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), QStringLiteral("000"));
    code->setText(QStringLiteral("101"));
    QTest::keyClick(code, Qt::Key_Return);  // on to the room type
    EXPECT_TRUE(qobject_cast<QComboBox*>(form.focusWidget()));
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    auto* name = qobject_cast<QLineEdit*>(form.focusWidget());
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("牡丹厅"));
    QTest::keyClick(name, Qt::Key_F2);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = '101'")).toString(), QStringLiteral("牡丹厅"));
    // Still open for the next room, with a fresh proposal and the name cleared.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(code->text(), QStringLiteral("102"));
    EXPECT_EQ(form.focusWidget(), code);

    // Code 101 was saved a moment ago, so F2 must refuse it and leave the focus on the code to be
    // corrected.
    code->setText(QStringLiteral("101"));
    QTest::keyClick(code, Qt::Key_F2);
    EXPECT_EQ(prompter.last(), QStringLiteral("客房编号已存在！"));
    EXPECT_EQ(form.focusWidget(), code);
}

TEST_P(RoomWindowTest, RoomSetupRefusesAnOperatorWithoutTheRight) {
    Session clerk;
    TFkfsz window(db(), clerk, prompter);
    // A modal exec would wait for input, so the refusal has to come before the dialog starts its
    // loop.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(prompter.last(), QStringLiteral("没有可操作的权限！"));
}

TEST_P(RoomWindowTest, AreaDialogSavesTheChoiceAtOnce) {
    db().exec(QStringLiteral("INSERT INTO bmgl (PartCode, Partname) VALUES ('0001', '二楼')"));
    // Points the program folder at the test database's folder, so System.ini is written there.
    ProgramFolder folder(testDatabase().folder());
    session.workstation.areaCode = QStringLiteral("0000");
    TFbjqyxz dialog(db(), session, folder, prompter);
    auto* area = dialog.findChild<QComboBox*>();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->currentText(), QStringLiteral("默认部门"));
    area->setCurrentIndex(1);
    // The button is found by its caption. If none matched, nothing would be clicked and the
    // Accepted check below would fail.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("保存"))
            button->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(session.workstation.areaName, QStringLiteral("二楼"));
    // Reads the file back through a new SettingsFile, which shows that the choice reached the disk
    // and not just the session.
    EXPECT_EQ(SettingsFile(folder.filePath(QStringLiteral("System.ini"))).text(QStringLiteral("syqx"), QStringLiteral("syqx")),
              QStringLiteral("0001"));
}

TEST_P(RoomWindowTest, CodeAndNameFormsAddUntilClosedAndCloseAfterAModify) {
    TFspqyxx area(db(), session, prompter, RoomSetupMode::Add);
    area.show();
    auto* code = qobject_cast<QLineEdit*>(area.focusWidget());
    ASSERT_TRUE(code);
    // Kept because the field moves on to another proposal after the save, and the stored row and
    // the duplicate check both need the first code.
    const QString proposed = code->text();
    EXPECT_FALSE(proposed.isEmpty());
    QTest::keyClick(code, Qt::Key_Return);  // on to the name
    auto* name = qobject_cast<QLineEdit*>(area.focusWidget());
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("三楼"));
    QTest::keyClick(name, Qt::Key_Return);  // on to the state
    ASSERT_TRUE(qobject_cast<QComboBox*>(area.focusWidget()));
    QTest::keyClick(area.focusWidget(), Qt::Key_Return);  // the last field confirms
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT qymc FROM Area WHERE qybm = ?"), {proposed}).toString(), QStringLiteral("三楼"));
    EXPECT_TRUE(area.isVisible());
    EXPECT_NE(code->text(), proposed);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(area.focusWidget(), code);

    code->setText(proposed);
    name->setText(QStringLiteral("四楼"));
    QTest::keyClick(name, Qt::Key_F2);
    EXPECT_EQ(prompter.last(), QStringLiteral("区域编号已存在！"));
    // F2 was pressed in the name field, but the fault lies in the code, so the focus must jump
    // there.
    EXPECT_EQ(area.focusWidget(), code);

    TFkflxxx type(db(), session, prompter, RoomSetupMode::Modify, QStringLiteral("001"), QStringLiteral("标准间"));
    type.show();
    auto* typeName = qobject_cast<QLineEdit*>(type.focusWidget());
    ASSERT_TRUE(typeName);
    // A modify opens on the name with the old text fully selected, so typing replaces it.
    EXPECT_EQ(typeName->selectedText(), QStringLiteral("标准间"));
    typeName->setText(QStringLiteral("豪华间"));
    QTest::keyClick(typeName, Qt::Key_F2);
    EXPECT_EQ(type.result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BFLB_mc FROM BFLB WHERE BFLb_id = '001'")).toString(), QStringLiteral("豪华间"));
}

INSTANTIATE_ENGINES(RoomWindowTest);
