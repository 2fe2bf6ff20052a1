/*
 * Lets an operator add or deduct a member's points by hand. A card number or a matched finger
 * leads to a lookup, showMember() puts its result in the header, and save() hands the loaded
 * member, amount and remark to the points code.
 */
#pragma once
// TFcjjf: 积分冲减 — points added or deducted by hand.

#include "members/member_header_window.h"

class QTextEdit;

namespace qarvo {

struct PointsLookup;

class TFcjjf : public MemberWindow {
    Q_OBJECT
public:
    TFcjjf(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void findMember();
    void save();
    QLineEdit* amountField() const { return amount_; }
    QTextEdit* remarkField() const { return remark_; }

private:
    bool showMember(const PointsLookup& lookup);
    bool takeFingerprint(const QString& memberKey);

    QLineEdit* amount_ = nullptr;
    QTextEdit* remark_ = nullptr;
};

}  // namespace qarvo
