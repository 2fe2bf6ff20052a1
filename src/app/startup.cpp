#include "app/startup.h"

#include "data/database.h"
#include "data/schema.h"
#include "ui/prompt_windows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace qarvo {

int RunQarvo(QApplication& app) {
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Program folder (settings and database)."),
                                    QStringLiteral("DIR"));
    parser.addOption(folderOption);
    parser.process(app);
    const QString folder = parser.isSet(folderOption) ? QDir(parser.value(folderOption)).absolutePath()
                                                      : QCoreApplication::applicationDirPath();
    WidgetPrompter prompter(nullptr);
    std::unique_ptr<Database> db;
    try {
        QDir(folder).mkpath(QStringLiteral("database"));
        ConnectionSettings settings;
        settings.sqliteFile = QDir(folder).filePath(QStringLiteral("database/Qar.dat"));
        db = Database::open(settings);
        Schema::createIfEmpty(*db);
    } catch (const DbError& e) {
        prompter.info(QStringLiteral("数据库连接失败！\n") + e.text());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("足浴管理系统V2.0"));
    auto* label = new QLabel(QStringLiteral("数据库版本 %1").arg(db->scalar(QStringLiteral("SELECT ver1 FROM ver")).toString()));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(db->settings().sqliteFile);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

}  // namespace qarvo
