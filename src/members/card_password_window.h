#pragma once
// TFhykmm: 会员卡密码修改 — a member card's password, changed against the old one.

#include "members/member_header_window.h"

namespace qarvo {

class TFhykmm : public MemberWindow {
    Q_OBJECT
public:
    TFhykmm(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    bool findMember();  // leaving the card number, or a card read
    void confirm();     // "确认"
    QLineEdit* oldPasswordField() const { return oldPassword_; }
    QLineEdit* newPasswordField() const { return newPassword_; }
    QLineEdit* confirmationField() const { return confirmation_; }
    QString name() const;

private:
    QString lookedUp_;  // the card number the member was found by
    QLineEdit* oldPassword_ = nullptr;
    QLineEdit* newPassword_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
};

}  // namespace qarvo
