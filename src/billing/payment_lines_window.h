#pragma once
// TFfkfsmx: 付款方式明细 — the payment lines of a time span, with their filters and export.

#include "billing/payment_lines_query.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class QTimeEdit;

namespace qarvo {

class Database;
class PaymentLinesModel;
class Prompter;
struct Session;

class TFfkfsmx : public QDialog {
    Q_OBJECT
public:
    TFfkfsmx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without the right "付款方式明细".
    int exec() override;

    void search();  // "查找"

private:
    PaymentLinesFilter filter() const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QComboBox* method_;
    QComboBox* operator_;
    QComboBox* timeKind_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* toDate_;
    QTimeEdit* toTime_;
    QCheckBox* invoicedOnly_;
    QLineEdit* guest_;
    PaymentLinesModel* model_;
    QTableView* grid_;
};

}  // namespace qarvo
