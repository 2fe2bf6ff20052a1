#pragma once
// TFwtd: 问题单处理 — the settled bills not yet handed over, their details, and their cancellation.

#include "billing/problem_bills.h"
#include "ui/query_window.h"

class QLabel;
class QLineEdit;

namespace qarvo {

class TFwtd : public QueryWindow {
    Q_OBJECT
public:
    TFwtd(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    void search() override;  // "查找"
    void cancelBill();       // "撤销结账"
    void reprintBill();      // "补打账单"
    QString currentBill() const;

Q_SIGNALS:
    // After a cancellation: the rooms that are occupied again.
    void billCancelled(const QStringList& rooms);

private:
    void showBill();
    ProblemBillFilter filter() const;

    QLineEdit* billNumber_;
    QLineEdit* room_;
    QueryTable<ProblemBill>* bills_;
    QueryTable<ProblemBillLine>* lines_;
    QueryTable<PaymentLine>* payments_;
    QLabel* linesCaption_;
    QLabel* paymentsCaption_;
};

}  // namespace qarvo
