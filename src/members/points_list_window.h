#pragma once
// TFjfmxtj: 积分明细统计 — the points lines of a period, by kind and member.

#include "members/points.h"
#include "ui/query_window.h"

class QComboBox;
class QLineEdit;

namespace qarvo {

struct ReportPeriod;

class TFjfmxtj : public QueryWindow {
    Q_OBJECT
public:
    TFjfmxtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    void search() override;  // "查找"
    void setPeriod(const ReportPeriod& period);
    QComboBox* timeKind() const { return timeKind_; }
    QComboBox* kind() const { return kind_; }
    QLineEdit* searchField() const { return text_; }
    QTableView* grid() const { return grid_->view(); }
    QString footer() const;

private:
    QComboBox* timeKind_;
    QComboBox* kind_;
    QLineEdit* text_;
    QueryTable<PointsLine>* grid_;
};

}  // namespace qarvo
