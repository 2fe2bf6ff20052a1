#pragma once
// TFfkfsmx: 付款方式明细 — the payment lines of a time span, with their filters and export.

#include "billing/payment_lines_query.h"
#include "ui/query_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qarvo {

class TFfkfsmx : public QueryWindow {
    Q_OBJECT
public:
    TFfkfsmx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    void search() override;  // "查找"

private:
    PaymentLinesFilter filter() const;

    QComboBox* method_;
    QComboBox* operator_;
    QComboBox* timeKind_;
    QCheckBox* invoicedOnly_;
    QLineEdit* guest_;
    QueryTable<PaymentLine>* grid_;
};

}  // namespace qarvo
