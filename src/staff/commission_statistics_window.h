#pragma once
// 员工提成统计: five pages over the commission lines, with drill-down, export, chart and prints.
// Built in two files: the pages (commission_statistics_window.cpp) and their searches
// (commission_pages_window.cpp).

#include "staff/commission_statistics.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QTreeWidget;

class QChartView;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;
template <typename Row>
class QueryKeptRowsModel;
template <typename Row>
struct QueryColumns;

class TFygtctj : public QDialog {
    Q_OBJECT
public:
    TFygtctj(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);
    int exec() override;

    // For tests and screenshots: the pages in order, and each page's grid.
    QTabWidget* pages() const { return pages_; }
    QTableView* grid(int page) const { return grids_.at(page); }
    QTabWidget* employeeTabs() const { return employeeTabs_; }
    QComboBox* chartKind() const { return chartKind_; }
    void searchSummary();
    void searchDetail();
    void searchCards();
    void searchEmployees();
    void searchRatings();
    void drillDown();

private:
    // The pages in tab order; both files index the arrays below with it.
    enum Page { SummaryPage, DetailPage, CardPage, EmployeePage, RatingPage };

    // The date, time and time-kind fields of one page.
    struct PeriodFields {
        QDateEdit* fromDate = nullptr;
        QTimeEdit* fromTime = nullptr;
        QDateEdit* toDate = nullptr;
        QTimeEdit* toTime = nullptr;
        QComboBox* kind = nullptr;  // none on the rating page
    };

    QWidget* buildPage(int page, QLayout* extraFields, bool withPrint);
    PeriodFields periodFields(QWidget* parent, bool withKind);
    CommissionPeriod period(const PeriodFields& fields);  // also kept as the last period
    // The page's grid over |rows|, which the window keeps (its prints read them too).
    template <typename Row>
    QueryKeptRowsModel<Row>* makeGrid(int page, QueryColumns<Row> columns, const std::vector<Row>& rows, QWidget* parent);
    void print(CommissionPage page, const QString& paper);
    void drawChart();

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    CommissionPeriod last_;
    QTabWidget* pages_ = nullptr;
    std::array<PeriodFields, 5> periods_{};
    QueryKeptRowsModel<CommissionSummaryRow>* summaryRows_ = nullptr;
    QueryKeptRowsModel<CommissionDetailRow>* detailRows_ = nullptr;
    QueryKeptRowsModel<CardCommissionRow>* cardRows_ = nullptr;
    QueryKeptRowsModel<EmployeeCommissionRow>* employeeRows_ = nullptr;
    QueryKeptRowsModel<RatingRow>* ratingRows_ = nullptr;
    std::array<QTableView*, 5> grids_{};
    std::array<QLabel*, 5> footers_{};
    QComboBox *summaryTechnician_ = nullptr, *summaryAttendant_ = nullptr, *summaryType_ = nullptr;
    QComboBox *detailOperator_ = nullptr, *detailTechnician_ = nullptr, *detailAttendant_ = nullptr, *detailType_ = nullptr;
    QLineEdit* detailItem_ = nullptr;
    QTreeWidget* categories_ = nullptr;
    QComboBox *cardEmployee_ = nullptr, *employee_ = nullptr;
    QTabWidget* employeeTabs_ = nullptr;
    QComboBox* chartKind_ = nullptr;
    QChartView* chart_ = nullptr;
    CommissionSummaryFilter summaryFilter_;
    CommissionSummary summary_;
    CommissionDetail detail_;
    CardCommissions cards_;
    EmployeeCommissions employees_;
    RatingSummary ratings_;
};

}  // namespace qarvo
