#pragma once
// TFjzdtj: 结帐单统计 — settled bills with one column per payment method and the details of the
// bill under the cursor.

#include "reports/settled_bills.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class PeriodFields;
class Prompter;
struct Session;

class TFjzdtj : public QDialog {
    Q_OBJECT
public:
    TFjzdtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjzdtj() override;
    // Refuses to open without the right "结帐单查询".
    int exec() override;

    void search();  // "查找"
    QTableView* billGrid() const { return bills_; }
    QLabel* footer() const { return footer_; }

private:
    SettledBillsFilter filter() const;
    void showDetail();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    QComboBox* operator_;
    QLineEdit* bill_;
    QLineEdit* room_;
    QLineEdit* guest_;
    QCheckBox* showSums_;
    QStandardItemModel* billModel_;
    QTableView* bills_;
    QLabel* footer_;
    QLabel* linesCaption_;
    QLabel* paymentsCaption_;
    QLabel* giftsCaption_;
    QStandardItemModel* linesModel_;
    QStandardItemModel* paymentsModel_;
    QStandardItemModel* giftsModel_;
    QTableView* payments_;
};

}  // namespace qarvo
