/*
 * Declares a query window that pairs a table of customers with a captioned table of ledger lines,
 * plus the private actions on them.
 */
#pragma once
// 协议客户管理: the agreements, their ledger, and the dialogs that sign, change, delete and
// take payments.

#include "ui/query_window.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qarvo {

class ProgramFolder;
struct AgreementCustomer;
struct LedgerLine;

class TFxykhgl : public QueryWindow {
    Q_OBJECT
public:
    TFxykhgl(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

private:
    void search() override;
    void search(const QString& select);
    void showLedger();
    // The result may be empty, so each action must test it before using a customer.
    std::optional<AgreementCustomer> current();
    void sign();
    void change();
    void remove();
    void changeCode();
    void pay();

    // Held by reference: the folder must outlive this window.
    ProgramFolder& folder_;
    QCheckBox* byTime_;
    QComboBox* state_;
    QLineEdit* keyword_;
    QueryTable<AgreementCustomer>* customers_;
    QLabel* ledgerCaption_;
    QueryTable<LedgerLine>* ledger_;
    // Null until assigned, so code running before that must not dereference them.
    QPushButton *signButton_ = nullptr, *changeButton_ = nullptr, *deleteButton_ = nullptr, *payButton_ = nullptr;
};

}  // namespace qarvo
