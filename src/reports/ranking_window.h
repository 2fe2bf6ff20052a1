#pragma once
// The item and category ranking windows: TFspxfphtj 商品消费排行统计 and TFxmlxphtj 项目类型排行统计,
// a list and a chart of one ranking, printable in four paper widths.

#include "reports/rankings.h"
#include "ui/query_window.h"

#include <map>

class QCheckBox;
class QChartView;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace qarvo {

class ProgramFolder;

class RankingWindow : public QueryWindow {
    Q_OBJECT
public:
    enum class Kind { Items, Categories };

    // "查找": on a worker with its own connection; a new search cancels the running one.
    void search() override;
    using QueryWindow::searching;
    void fillChart();
    QTabWidget* tabs() const { return tabs_; }
    QChartView* chart() const { return chart_; }
    QComboBox* measureChoice() const { return measure_; }
    QComboBox* chartChoice() const { return chartKind_; }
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
    const ProgramFolder& folder_;
    QComboBox* timeKind_;
    QTreeWidget* categories_;
    QLineEdit* guest_ = nullptr;
    QLineEdit* item_ = nullptr;
    QueryTable<RankedRow>* grid_;
    QTabWidget* tabs_;
    QComboBox* measure_;
    QComboBox* chartKind_;
    QChartView* chart_;
    std::map<QString, QCheckBox*> papers_;
    RankingResult ranking_;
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
