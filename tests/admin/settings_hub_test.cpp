/*
 * Checks the settings hub from its fixed tables up to the live window. Captions, permission names
 * and key presses are tested first through plain functions, then the same rules are tried on a
 * TFxtsz driven by simulated keys and clicks. A button there needs both a granted permission and a
 * registered opener, and the openers record their calls so that the order of openings can be
 * compared.
 */
#include "admin/settings_hub.h"
#include "admin/settings_hub_window.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

Permissions holding(std::initializer_list<const char*> columns) {
    Permissions p;
    for (const char* c : columns)
        p.grant(QString::fromLatin1(c));
    return p;
}

}  // namespace

TEST(SettingsHub, ButtonsCaptionsAndPermissions) {
    const std::pair<const char*, const char*> expected[] = {
        {"区域维护[1]", "bmwh"}, {"站点设置[2]", "sydsz"}, {"项目设置[3]", "xmsz"},  {"客房设置[5]", "spsz"},
        {"员工设置[6]", "ygsz"}, {"用户设置[7]", "yhsz"},  {"付款方式[8]", "fkfssz"}, {"说明设置[9]", "smsz"},
        {"折扣方案[0]", "zksz"}, {"提成方案[A]", "tcfa"},  {"系统维护[B]", "xtwh"},
    };
    // ASSERT, not EXPECT: the loop indexes HubButtons() by position, so a shorter list would be
    // read past its end.
    ASSERT_EQ(HubButtons().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(HubButtons()[i].caption, QString::fromUtf8(expected[i].first));
        EXPECT_EQ(HubButtons()[i].permission, QString::fromLatin1(expected[i].second));
    }
}

// The captions skip [4] but the keys do not, so from the rooms on a key is one behind its caption:
// 客房设置[5] opens with 4 and 折扣方案[0] with 9. A and B both give Maintenance, which leaves
// Commissions, captioned [A], without a key among these cases.
TEST(SettingsHub, KeysFollowTheOldLayoutNotTheCaptions) {
    struct Case { const char* key; std::optional<HubButton> button; };
    const Case cases[] = {
        {"1", HubButton::Areas},     {"2", HubButton::Stations},  {"3", HubButton::Items},
        {"4", HubButton::Rooms},     {"5", HubButton::Employees}, {"6", HubButton::Operators},
        {"7", HubButton::Payments},  {"8", HubButton::Remarks},   {"9", HubButton::Discounts},
        {"A", HubButton::Maintenance}, {"a", HubButton::Maintenance}, {"B", HubButton::Maintenance},
        {"0", std::nullopt},         {"C", std::nullopt},         {"", std::nullopt},  {"12", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HubButtonForKey(QString::fromLatin1(c.key)), c.button) << c.key;
}

TEST(SettingsHub, AKeyNeverOpensWhatTheOperatorMayNotOpen) {
    const Permissions rooms = holding({"spsz"});
    EXPECT_EQ(HubButtonToOpen(QStringLiteral("4"), rooms), HubButton::Rooms);
    EXPECT_EQ(HubButtonToOpen(QStringLiteral("6"), rooms), std::nullopt);  // 用户设置 without yhsz
    EXPECT_EQ(HubButtonToOpen(QStringLiteral("B"), rooms), std::nullopt);
    // Granted in capitals, listed above as xtwh: the case of a permission name does not matter.
    EXPECT_EQ(HubButtonToOpen(QStringLiteral("B"), holding({"XTWH"})), HubButton::Maintenance);
    EXPECT_TRUE(MayOpen(HubButton::Commissions, holding({"tcfa"})));
    EXPECT_FALSE(MayOpen(HubButton::Commissions, Permissions()));
}

TEST(SettingsHub, StatusTexts) {
    EXPECT_EQ(HubClockText(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))), QStringLiteral("当前时间:2024年03月05日 09点05分07秒"));
    EXPECT_EQ(HubOperatorText(QStringLiteral("007")), QStringLiteral("当前操作员:007"));
}

TEST(SettingsHubWindow, OpensByButtonOrKeyOnlyWithPermissionAndOpener) {
    Session session;
    session.operatorNo = QStringLiteral("007");
    session.permissions = holding({"spsz", "xmsz", "xtwh", "fwqpz"});
    std::vector<HubButton> opened;
    HubOpeners openers;
    // Each opener copies b, which ends with its loop pass, but refers to opened, which therefore
    // has to outlive the hub.
    for (HubButton b : {HubButton::Rooms, HubButton::Operators, HubButton::Maintenance})
        openers[b] = [&opened, b](QWidget*) { opened.push_back(b); };
    TFxtsz hub(session, openers);
    hub.show();

    EXPECT_TRUE(hub.button(HubButton::Rooms)->isEnabled());
    EXPECT_FALSE(hub.button(HubButton::Operators)->isEnabled());  // opener, no permission
    EXPECT_FALSE(hub.button(HubButton::Items)->isEnabled());      // permission, no opener yet
    EXPECT_TRUE(hub.serverSettingsAction()->isVisible());
    EXPECT_FALSE(hub.initialisationAction()->isVisible());

    QTest::keyClick(&hub, Qt::Key_4);
    QTest::keyClick(&hub, Qt::Key_6);  // no yhsz: nothing happens
    QTest::keyClick(&hub, Qt::Key_3);  // nothing registered
    QTest::keyClick(&hub, Qt::Key_A);
    QTest::mouseClick(hub.button(HubButton::Rooms), Qt::LeftButton);
    // Key 4 gives Rooms, A gives Maintenance and the click gives Rooms again; 6 and 3 leave no
    // entry.
    EXPECT_EQ(opened, (std::vector<HubButton>{HubButton::Rooms, HubButton::Maintenance, HubButton::Rooms}));
}
