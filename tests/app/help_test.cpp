// The user guide: every menu entry and toolbar button of the main window is explained, the search
// finds the pages, and F1 opens the page of the window in front.
#include "admin/rights.h"
#include "app/main_window.h"
#include "data/help_guide.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "support/test_db.h"
#include "ui/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

using namespace qarvo;

// Collects the captions from a real window and looks for each in the text of the guide, so a new
// menu entry without an explanation fails here.
TEST(HelpGuide, EveryMenuEntryAndToolbarButtonIsExplained) {
    test::TestDatabase database{Engine::SQLite};
    ASSERT_TRUE(LoadDemoShop(database.db()).ok);
    ProgramFolder folder{database.folder()};
    Session session;
    session.operatorNo = QStringLiteral("Admin");
    ASSERT_TRUE(LoadRights(database.db(), session, session.operatorNo).ok);
    TFmain window(database.db(), folder, session);
    const QString guide = HelpText(HelpFolder());
    ASSERT_FALSE(guide.isEmpty());
    QStringList entries;
    // Goes one level deep: an entry that opens a submenu is checked by its own caption, but the
    // items below it are not.
    for (QAction* menu : window.menuBar()->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                entries << item->text();
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* item : bar->actions())
            entries << item->text();
    // Takes a key hint off the end of a caption, so "结账[F6]" is looked up as "结账".
    static const QRegularExpression keyHint(QStringLiteral("\\[.*\\]$"));
    int checked = 0;
    for (QString entry : entries) {
        entry.remove(QLatin1Char('&')).remove(keyHint);
        // Separators have no text and would otherwise match anywhere in the guide.
        if (entry.trimmed().isEmpty())
            continue;
        ++checked;
        EXPECT_TRUE(guide.contains(entry.trimmed())) << entry.toStdString();
    }
    EXPECT_GT(checked, 25);  // the menus and the toolbar were found at all
}

TEST(HelpGuide, TheSearchFindsThePagesAndEachWindowHasItsPage) {
    const QString folder = HelpFolder();
    // The search takes several words parted by a space, here two.
    const auto found = SearchHelp(folder, QStringLiteral("储值卡 充值"));
    bool members = false;
    for (const HelpPage& p : found)
        members = members || p.file == QStringLiteral("04-members.html");
    EXPECT_TRUE(members);
    EXPECT_TRUE(SearchHelp(folder, QStringLiteral("没有这样的词语")).empty());
    EXPECT_EQ(HelpPageForWindow(QStringLiteral("收费结账")), QStringLiteral("03-checkout.html#checkout"));
    // A window without a page of its own falls back to the index, so F1 has something to show
    // there too.
    EXPECT_EQ(HelpPageForWindow(QStringLiteral("没有说明的窗口")), QStringLiteral("index.html"));
    for (const HelpPage& page : HelpPages(folder))
        EXPECT_FALSE(page.title.isEmpty()) << page.file.toStdString();
}

TEST(HelpGuide, F1OpensThePageOfTheWindowInFront) {
    InstallHelpKey(qApp);
    QDialog front;
    front.setWindowTitle(QStringLiteral("会员/客户管理"));
    front.show();
    QApplication::setActiveWindow(&front);
    QString opened;
    // Queued before the key press because the help window is modal: the timer fires inside its
    // event loop, notes the page and closes it, and only then does keyClick return. If no help
    // window comes up, the text stays empty and the comparison fails.
    QTimer::singleShot(0, [&opened] {
        if (auto* help = qobject_cast<HelpWindow*>(QApplication::activeModalWidget())) {
            opened = help->browser()->source().toString();
            help->close();
        }
    });
    QTest::keyClick(&front, Qt::Key_F1);
    EXPECT_EQ(opened, QStringLiteral("04-members.html"));
}
