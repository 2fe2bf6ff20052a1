#pragma once
// 协议客户选择 and 收费挂单验证: choosing the agreement customer of an account payment.

#include <QDialog>
#include <QString>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;

// 协议客户选择: active customers only; a customer with a verification code needs it typed.
class TFxykhxz : public QDialog {
    Q_OBJECT
public:
    TFxykhxz(Database& db, Prompter& prompter, QWidget* parent = nullptr);
    // "*" / "*" unless a customer was chosen.
    QString chosenCode() const { return code_; }
    QString chosenName() const { return name_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void choose();

    Database& db_;
    Prompter& prompter_;
    QLineEdit* search_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QString code_ = QStringLiteral("*");
    QString name_ = QStringLiteral("*");
};

// 收费挂单验证: accepted only when the typed code matches exactly (blanks around ignored).
class TFsfgdyz : public QDialog {
    Q_OBJECT
public:
    TFsfgdyz(Database& db, Prompter& prompter, const QString& customerCode, QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    Prompter& prompter_;
    QString customerCode_;
    QLineEdit* entry_ = nullptr;
};

}  // namespace qarvo
