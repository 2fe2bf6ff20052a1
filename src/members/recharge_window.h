/*
 * Takes a recharge from the operator: a card or finger loads the member, typed cash is turned into
 * credit and bonus, and confirm() hands the entries to the recharge code and reacts to its
 * outcome. The member stays known after a recharge, so that reprint() can still find the last one.
 */
#pragma once
// TFhycz: 储值卡充值 — adding money to a stored-value card.

#include "members/member_header_window.h"

class QCheckBox;
class QComboBox;

namespace qarvo {

enum class CardEntry;

class TFhycz : public MemberWindow {
    Q_OBJECT
public:
    TFhycz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void loadCard(const QString& cardNo, CardEntry entry);
    void confirm();
    void reprint();
    QLineEdit* cashField() const { return cash_; }
    QLineEdit* creditField() const { return credit_; }
    QString shown(const QString& caption) const;  // a read-only field's text by its caption

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool takeFingerprint(const QString& memberKey);
    void cashEdited();
    void clearMember();

    // Credit per unit of cash, taken from the level of the member last found; until then 1, so
    // credit equals cash.
    double ratio_ = 1;
    QLineEdit* cash_ = nullptr;
    QLineEdit* credit_ = nullptr;
    QLineEdit* bonus_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QComboBox* introducer_ = nullptr;
    QComboBox* method_ = nullptr;
    QCheckBox* print_ = nullptr;
    QCheckBox* closeAfter_ = nullptr;
};

}  // namespace qarvo
