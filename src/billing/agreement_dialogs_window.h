#pragma once
// The dialogs of the agreement management: 协议客户信息, 修改验证码 and 我要付款.

#include "billing/agreements.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

// 协议客户信息: add mode stays open for the next agreement; change mode closes after saving.
class TFxykhxx : public QDialog {
    Q_OBJECT
public:
    // |changed| empty: add mode.
    TFxykhxx(Database& db, const Session& session, Prompter& prompter, const std::optional<AgreementCustomer>& changed,
             QWidget* parent = nullptr);
    QString savedCode() const { return saved_; }  // the last number saved, for the list to select

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void proposeCode();
    void save();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    bool adding_;
    QString saved_;
    QLineEdit *code_, *name_, *manager_, *phone_, *mobile_, *password_, *confirmation_, *limit_, *address_, *remark_;
    QComboBox* state_;
};

// 修改验证码
class TFxgyzm : public QDialog {
    Q_OBJECT
public:
    TFxgyzm(Database& db, const Session& session, Prompter& prompter, const AgreementCustomer& customer, QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QString code_;
    QLineEdit *old_, *fresh_, *confirmation_;
};

// 我要付款
class TFwyfk : public QDialog {
    Q_OBJECT
public:
    TFwyfk(Database& db, const Session& session, Prompter& prompter, const AgreementCustomer& customer, QWidget* parent = nullptr);

private:
    void showDiscount();
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    AgreementCustomer customer_;
    QLineEdit *received_, *credited_, *discount_, *remark_;
};

}  // namespace qarvo
