/*
 * Declares the withdrawal dialog, which finds a member by card or fingerprint and hands the typed
 * amount to Withdraw.
 */
#pragma once
// TFhyqx: 会员取现 — paying money out of a stored-value card.

#include "data/money.h"
#include "members/member_header_window.h"

namespace qarvo {

class TFhyqx : public MemberWindow {
    Q_OBJECT
public:
    TFhyqx(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void loadCard(const QString& cardNo);
    void confirm();
    QLineEdit* amountField() const { return amount_; }
    QString shown(const QString& caption) const;

private:
    bool takeFingerprint(const QString& memberKey);

    // Set when a member is found; not refreshed before confirm().
    Money balance_;
    QLineEdit* amount_ = nullptr;
};

}  // namespace qarvo
