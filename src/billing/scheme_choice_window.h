#pragma once
// TFzkfaxz: 折扣方案选择 — the cashier picks the scheme for the bill ("方案折[\]").

#include "billing/discount_authority.h"
#include "billing/discount_schemes.h"

#include <QDialog>

class QListWidget;

namespace qarvo {

class Database;
class Prompter;

class TFzkfaxz : public QDialog {
    Q_OBJECT
public:
    // Lists the schemes of |authority|'s operator; F2 changes |authority| and lists again.
    TFzkfaxz(Database& db, const Session& session, Prompter& prompter, DiscountAuthority& authority,
             QWidget* parent = nullptr);

    void choose();
    void reject() override;  // "关闭" and Esc: the discount note is cleared
    // After acceptance: the scheme chosen.
    const CheckoutScheme& chosen() const { return chosen_; }
    QListWidget* list() const { return list_; }

private:
    void load();

    Database& db_;
    Prompter& prompter_;
    DiscountAuthority& authority_;
    QListWidget* list_ = nullptr;
    std::vector<CheckoutScheme> schemes_;
    CheckoutScheme chosen_;
};

}  // namespace qarvo
