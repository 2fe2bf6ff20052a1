#pragma once
// TFhyxfph: 会员消费排行 — members ranked by their settled bills, with the lines of the chosen one.

#include "reports/rankings.h"
#include "ui/query_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QAbstractItemModel;
class QTableView;

namespace qarvo {

class TFhyxfph : public QueryWindow {
    Q_OBJECT
public:
    TFhyxfph(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    // "查找": on a worker with its own connection.
    void search() override;
    using QueryWindow::searching;
    QTableView* grid() const { return grid_->view(); }
    QLabel* detailCaption() const { return caption_; }
    QAbstractItemModel* detailModel() const { return detail_->model(); }

private:
    void showLines();
    void showRanking(const MemberRankingResult& found);
    RankingTimeKind timeKind() const;

    QComboBox* timeKind_;
    QLineEdit* guest_;
    QueryTable<MemberRanking>* grid_;
    QLabel* caption_;
    QueryTable<ProblemBillLine>* detail_;
    MemberRankingResult ranking_;
};

}  // namespace qarvo
