#pragma once
// TFhyxfph: 会员消费排行 — members ranked by their settled bills, with the lines of the chosen one.

#include "reports/rankings.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class PeriodFields;
class Prompter;
class SearchRunner;
struct Session;

class TFhyxfph : public QDialog {
    Q_OBJECT
public:
    TFhyxfph(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFhyxfph() override;
    int exec() override;

    // "查找": on a worker with its own connection.
    void search();
    bool searching() const;
    QTableView* grid() const { return grid_; }
    QLabel* detailCaption() const { return caption_; }
    QStandardItemModel* detailModel() const { return detailModel_; }

private:
    void showLines();
    void showRanking(const MemberRankingResult& found);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    QLineEdit* guest_;
    QStandardItemModel* model_;
    QTableView* grid_;
    QLabel* footer_;
    QLabel* caption_;
    QStandardItemModel* detailModel_;
    MemberRankingResult ranking_;
    SearchRunner* runner_;
};

}  // namespace qarvo
