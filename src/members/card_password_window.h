#pragma once
// TFhykmm: 会员卡密码修改 — a member card's password, changed against the old one.

#include "admin/session.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class MemberHeader;
class Database;
class Prompter;
class ProgramFolder;

class TFhykmm : public QDialog {
    Q_OBJECT
public:
    // |db| is the connection holding the members.
    TFhykmm(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    bool findMember();  // leaving the card number, or a card read
    void confirm();     // "确认"
    QLineEdit* cardField() const;
    QLineEdit* oldPasswordField() const { return oldPassword_; }
    QLineEdit* newPasswordField() const { return newPassword_; }
    QLineEdit* confirmationField() const { return confirmation_; }
    QString name() const;

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    MemberHeader* header_ = nullptr;
    QString lookedUp_;  // the card number the member was found by
    QLineEdit* oldPassword_ = nullptr;
    QLineEdit* newPassword_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
};

}  // namespace qarvo
