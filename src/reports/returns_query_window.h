#pragma once
// TFxftdcx: 消费退单查询 — the archived lines written by returns.

#include "reports/detail_queries.h"
#include "ui/query_window.h"

class QComboBox;
class QLineEdit;

namespace qarvo {

class TFxftdcx : public QueryWindow {
    Q_OBJECT
public:
    TFxftdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    void search() override;  // "查找"

private:
    QComboBox* timeKind_;
    QComboBox* operator_;
    QLineEdit* room_;
    QLineEdit* item_;
    QueryTable<ProblemBillLine>* grid_;
};

}  // namespace qarvo
