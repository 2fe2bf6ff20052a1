/*
 * Declares one dialog that serves both rankings, with a Kind fixed at construction choosing the
 * fields, the right to check, the columns and the print template. The two classes at the end add
 * nothing but that choice. Callers open the window through exec(), which checks the right first.
 */
#pragma once
// The item and category ranking windows: TFspxfphtj 商品消费排行统计 and TFxmlxphtj 项目类型排行统计,
// a list and a chart of one ranking, printable in four paper widths.

#include "reports/rankings.h"

#include <QDialog>
#include <map>
#include <memory>

class QCheckBox;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace qarvo {

class Database;
class PeriodFields;
class ProgramFolder;
class Prompter;
class SearchRunner;
struct Session;

class RankingWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Items, Categories };
    ~RankingWindow() override;
    int exec() override;

    // "查找": on a worker with its own connection; a new search cancels the running one.
    void search();
    bool searching() const;
    // Redraws from ranking_ with the current measure and chart type, without searching.
    void fillChart();
    QTabWidget* tabs() const { return tabs_; }
    QChartView* chart() const { return chart_; }
    QComboBox* measureChoice() const { return measure_; }
    QComboBox* chartChoice() const { return chartKind_; }
    // Throws std::out_of_range for a text that is not one of the paper choices.
    QCheckBox* paperBox(const QString& paper) const { return papers_.at(paper); }
    const RankingResult& ranking() const { return ranking_; }

protected:
    // Protected, so a window is created through one of the two derived classes and its kind always
    // matches its class.
    RankingWindow(Kind kind, Database& db, const Session& session, const ProgramFolder& folder, Prompter& prompter,
                  QWidget* parent);

private:
    RankingFilter filter() const;
    void loadCategories();
    void print(const QString& paper);
    void showRanking(const RankingResult& found);

    Kind kind_;
    Database& db_;
    // Held by reference, like db_, folder_ and prompter_, so these objects must outlive the
    // window.
    const Session& session_;
    const ProgramFolder& folder_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    QTreeWidget* categories_;
    // Created only for Kind::Items, as is item_; check for null before use.
    QLineEdit* guest_ = nullptr;
    QLineEdit* item_ = nullptr;
    QStandardItemModel* model_;
    QTableView* grid_;
    QLabel* footer_;
    QTabWidget* tabs_;
    QComboBox* measure_;
    QComboBox* chartKind_;
    QChartView* chart_;
    std::map<QString, QCheckBox*> papers_;
    // The last result, including a failed or cancelled one, which then replaces the earlier rows.
    RankingResult ranking_;
    SearchRunner* runner_;
};

// 商品消费排行统计
class TFspxfphtj : public RankingWindow {
public:
    TFspxfphtj(Database& db, const Session& session, const ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr)
        : RankingWindow(Kind::Items, db, session, folder, prompter, parent) {}
};

// 项目类型排行统计
class TFxmlxphtj : public RankingWindow {
public:
    TFxmlxphtj(Database& db, const Session& session, const ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr)
        : RankingWindow(Kind::Categories, db, session, folder, prompter, parent) {}
};

}  // namespace qarvo
