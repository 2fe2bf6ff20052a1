/*
 * Builds the initialisation window and the data maintenance page on an empty SQLite database and
 * checks the state of their controls. The windows are never shown; the tests reach the widgets
 * through accessors or by searching the page's children.
 */
#include "admin/session.h"
#include "data/settings_file.h"
#include "maintenance/data_maintenance_window.h"
#include "maintenance/initialisation.h"
#include "maintenance/initialisation_window.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

using namespace qarvo;

namespace {

TEST(InitialisationWindow, AGroupsOwnBoxTicksAndClearsAllOfItsMembers) {
    test::TestDatabase database(Engine::SQLite);
    ProgramFolder folder(database.folder());
    Session session;
    test::ScriptedPrompter prompter;
    TFxtcsh window(database.db(), folder, session, prompter);
    // The groups come from the same list the initialisation itself uses, so a box added there is
    // covered here without a change.
    for (const InitialisationGroup& group : InitialisationGroups()) {
        window.groupBox(group.caption)->setChecked(true);
        for (const QString& box : group.boxes)
            EXPECT_TRUE(window.box(box)->isChecked()) << box.toStdString();
        // Unticking is checked after ticking, so the members have a set state to lose.
        window.groupBox(group.caption)->setChecked(false);
        for (const QString& box : group.boxes)
            EXPECT_FALSE(window.box(box)->isChecked()) << box.toStdString();
    }
}

TEST(DataMaintenanceWindow, TheClearingRangeStartsAsTodayFromMidnightToTheLastSecond) {
    test::TestDatabase database(Engine::SQLite);
    ProgramFolder folder(database.folder());
    Session session;
    test::ScriptedPrompter prompter;
    DataMaintenancePage page(database.db(), folder, session, prompter);
    const auto dates = page.findChildren<QDateEdit*>();
    QList<QTimeEdit*> times;
    for (QTimeEdit* edit : page.findChildren<QTimeEdit*>())
        if (!qobject_cast<QDateEdit*>(edit))
            times << edit;
    ASSERT_EQ(dates.size(), 2);
    // The indexing below needs both time fields, hence a fatal check.
    ASSERT_EQ(times.size(), 2);
    for (QDateEdit* date : dates)
        EXPECT_EQ(date->date(), QDate::currentDate());
    EXPECT_EQ(times[0]->time(), QTime(0, 0, 0));
    // The fields count whole seconds, so 23:59:59 as the end takes in the whole of today.
    EXPECT_EQ(times[1]->time(), QTime(23, 59, 59));
    EXPECT_EQ(page.folderField()->text(), folder.defaultBackupFolder());
}

}  // namespace
