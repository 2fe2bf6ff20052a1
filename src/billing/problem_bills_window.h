#pragma once
// TFwtd: 问题单处理 — the settled bills not yet handed over, their details, and their cancellation.

#include "billing/problem_bills.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFwtd : public QDialog {
    Q_OBJECT
public:
    TFwtd(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without a bill-handling right.
    int exec() override;

    void search();         // "查找"
    void cancelBill();     // "撤销结账"
    void reprintBill();    // "补打账单"
    QString currentBill() const;

Q_SIGNALS:
    // After a cancellation: the rooms that are occupied again.
    void billCancelled(const QStringList& rooms);

private:
    void showBill();
    ProblemBillFilter filter() const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* toDate_;
    QTimeEdit* toTime_;
    QLineEdit* billNumber_;
    QLineEdit* room_;
    QStandardItemModel* bills_;
    QStandardItemModel* lines_;
    QStandardItemModel* payments_;
    QTableView* billGrid_;
    QTableView* lineGrid_;
    QTableView* paymentGrid_;
    QLabel* linesCaption_;
    QLabel* paymentsCaption_;
};

}  // namespace qarvo
