#pragma once
// TFsydsz: 收银点设置 — the cashier stations and their five pages of settings.

#include "devices/stations.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <map>

class QCheckBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTabWidget;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
class SecretStore;
struct Session;

class TFsydsz : public QDialog {
    Q_OBJECT
public:
    // The printer choices list |installedPrinters|.
    TFsydsz(Database& db, Session& session, ProgramFolder& folder, const SecretStore& secrets, Prompter& prompter,
            QStringList installedPrinters, QWidget* parent = nullptr);
    // Refuses to open without the station right.
    int exec() override;

    QString currentCode() const;
    QTabWidget* pages() const { return pages_; }
    QWidget* field(const QString& column) const;
    void savePage(StationPage page);

Q_SIGNALS:
    // A saved page that takes effect only after a restart: the program should end.
    void restartNeeded();

private:
    QWidget* buildPage(StationPage page);
    QWidget* buildCommonPage();
    QWidget* designLink(const QString& caption, std::function<QString()> templateName);
    void openDesign(const QString& templateName);
    void reload(const QString& code = {});
    void showSettings();
    QVariantMap pageValues(StationPage page) const;
    void memberLinkToggled(bool on);
    void testMemberDatabase();
    void addStation();
    void modifyStation();
    void deleteStation();

    Database& db_;
    Session& session_;
    ProgramFolder& folder_;
    const SecretStore& secrets_;
    Prompter& prompter_;
    QStringList printers_;
    QStandardItemModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::map<QString, QWidget*> fields_;  // by Syd column
    QLineEdit* memberUser_ = nullptr;
    QLineEdit* memberPassword_ = nullptr;
    QWidget* testButton_ = nullptr;
};

}  // namespace qarvo
