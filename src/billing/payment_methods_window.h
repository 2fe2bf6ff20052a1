#pragma once
// TFfkfssz: 付款方式设置 — the payment methods; TFfkfsxx: 付款方式信息 — one method's entry dialog.

#include "billing/payment_methods.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFfkfssz : public QDialog {
    Q_OBJECT
public:
    TFfkfssz(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without the payment-method right.
    int exec() override;

private:
    void reload(const QString& code = {});
    QString currentCode() const;
    void addMethod();
    void modifyMethod();
    void deleteMethod();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QStandardItemModel* model_;
    QTableView* grid_;
};

class TFfkfsxx : public QDialog {
    Q_OBJECT
public:
    // Adding: |method| carries the proposed code. Modifying: the current values.
    TFfkfsxx(Database& db, const Session& session, Prompter& prompter, bool adding, const PaymentMethod& method,
             QWidget* parent = nullptr);

Q_SIGNALS:
    void saved(const QString& code);

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    bool adding_;
    QLineEdit* code_;
    QLineEdit* name_;
    QComboBox* state_;
    QCheckBox* noCommission_;
    QComboBox* recharge_;
};

}  // namespace qarvo
