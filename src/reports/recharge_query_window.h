#pragma once
// TFczdcx: 充值单查询 — recharge records with their members.

#include "reports/detail_queries.h"
#include "ui/query_window.h"

class QComboBox;
class QLineEdit;

namespace qarvo {

class TFczdcx : public QueryWindow {
    Q_OBJECT
public:
    TFczdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    void search() override;  // "查找"

private:
    QComboBox* timeKind_;
    QComboBox* introducer_;
    QComboBox* operator_;
    QLineEdit* text_;
    QueryTable<RechargeRecord>* grid_;
};

}  // namespace qarvo
