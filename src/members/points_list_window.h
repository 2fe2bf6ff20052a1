#pragma once
// TFjfmxtj: 积分明细统计 — the points lines of a period, by kind and member.

#include "members/points.h"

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
struct ReportPeriod;

class TFjfmxtj : public QDialog {
    Q_OBJECT
public:
    TFjfmxtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFjfmxtj() override;
    // Refuses to open without the right "积分明细统计".
    int exec() override;
    void search();  // "查找"
    void setPeriod(const ReportPeriod& period);
    QComboBox* timeKind() const { return timeKind_; }
    QComboBox* kind() const { return kind_; }
    QLineEdit* searchField() const { return text_; }
    QTableView* grid() const { return grid_; }
    QString footer() const;

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    QComboBox* kind_;
    QLineEdit* text_;
    QStandardItemModel* model_;
    QTableView* grid_;
    QLabel* footer_;
};

}  // namespace qarvo
