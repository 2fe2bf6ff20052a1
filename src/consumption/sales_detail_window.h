#pragma once
// TFxfmxcx: 项目销售明细 — settled or pending lines by time, staff, operator, room and item.

#include "consumption/sales_detail.h"
#include "ui/query_window.h"

class QComboBox;
class QLineEdit;

namespace qarvo {

class TFxfmxcx : public QueryWindow {
    Q_OBJECT
public:
    TFxfmxcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    void search() override;  // "查找"
    SalesDetailFilter filter() const;

private:
    QComboBox* timeKind_;
    QComboBox* billKind_;
    QComboBox* technician_;
    QComboBox* attendant_;
    QComboBox* operator_;
    QLineEdit* room_;
    QLineEdit* item_;
    QueryTable<ProblemBillLine>* grid_;
};

}  // namespace qarvo
