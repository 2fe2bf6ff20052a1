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
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class PeriodFields;
class Prompter;
class SearchRunner;
class SettledBillsModel;
struct Session;

class TFjzdtj : public QDialog {
    Q_OBJECT
public:
    TFjzdtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjzdtj() override;
    // Refuses to open without the right "结帐单查询".
    int exec() override;

    // "查找": a month at a time on a worker with its own connection; the window stays usable.
    void search();
    void cancelSearch();  // "取消": nothing of the cancelled search is shown
    bool searching() const;
    QTableView* billGrid() const { return bills_; }
    QPushButton* cancelButton() const;
    QLabel* footer() const { return footer_; }

private:
    SettledBillsFilter filter() const;
    void showDetail();
    void showHeader(const SettledBillsResult& header);
    void showPage(std::vector<SettledBill> page, const QStringList& met);
    void finishSearch(const SettledBillsResult& found, bool cancelled);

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
    SettledBillsModel* billModel_;
    QTableView* bills_;
    QLabel* footer_;
    QLabel* linesCaption_;
    QLabel* paymentsCaption_;
    QLabel* giftsCaption_;
    QStandardItemModel* linesModel_;
    QStandardItemModel* paymentsModel_;
    QStandardItemModel* giftsModel_;
    QTableView* payments_;
    SearchRunner* runner_;
};

}  // namespace qarvo
