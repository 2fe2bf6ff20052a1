#pragma once
// TFjzdtj: 结帐单统计 — settled bills with one column per payment method and the details of the
// bill under the cursor.

#include "billing/problem_bills.h"
#include "reports/settled_bills.h"
#include "ui/query_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qarvo {

class SettledBillsModel;

class TFjzdtj : public QueryWindow {
    Q_OBJECT
public:
    TFjzdtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    // "查找": a month at a time on a worker with its own connection; the window stays usable.
    void search() override;
    void cancelSearch();  // "取消": nothing of the cancelled search is shown
    using QueryWindow::searching;
    QTableView* billGrid() const { return bills_; }
    QPushButton* cancelButton() const;
    QLabel* footer() const { return footer_; }

private:
    SettledBillsFilter filter() const;
    void showDetail();
    void showHeader(const SettledBillsResult& header);
    void showPage(std::vector<SettledBill> page, const QStringList& met);
    void finishSearch(const SettledBillsResult& found, bool cancelled);

    QComboBox* timeKind_;
    QComboBox* operator_;
    QLineEdit* bill_;
    QLineEdit* room_;
    QLineEdit* guest_;
    QCheckBox* showSums_;
    SettledBillsModel* billModel_;
    QTableView* bills_;
    QLabel* footer_;
    QLabel* linesCaption_;
    QLabel* paymentsCaption_;
    QLabel* giftsCaption_;
    QueryTable<ProblemBillLine>* lines_;
    QueryTable<PaymentLine>* payments_;
    QueryTable<ProblemBillLine>* gifts_;
};

}  // namespace qarvo
