/*
 * Shows a filtered list of agreement customers above the ledger of the selected one. A search
 * refills the list and then the ledger, while a change of row refills only the ledger. Changing
 * and paying end in another search, and signing and deleting do so once they succeed, so the grids
 * follow the database.
 */
#pragma once
// 协议客户管理: the agreements, their ledger, and the dialogs that sign, change, delete and
// take payments.

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct AgreementCustomer;
struct Session;

class TFxykhgl : public QDialog {
    Q_OBJECT
public:
    TFxykhgl(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

private:
    void search(const QString& select = {});
    void showLedger();
    std::optional<AgreementCustomer> current();
    void sign();
    void change();
    void remove();
    void changeCode();
    void pay();

    // These four are references to the caller's objects, which must outlive the dialog.
    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QDateEdit *fromDate_, *toDate_;
    QTimeEdit *fromTime_, *toTime_;
    QCheckBox* byTime_;
    QComboBox* state_;
    QLineEdit* keyword_;
    QStandardItemModel* customers_;
    QTableView* customerGrid_;
    QLabel* customerFooter_;
    QLabel* ledgerCaption_;
    QStandardItemModel* ledger_;
    QTableView* ledgerGrid_;
    QLabel* ledgerFooter_;
    QPushButton *signButton_ = nullptr, *changeButton_ = nullptr, *deleteButton_ = nullptr, *payButton_ = nullptr;
};

}  // namespace qarvo
