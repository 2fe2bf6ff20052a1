#pragma once
// TFzkrygg: 折扣人员更改 — another operator takes over the discount authority of this checkout
// with his password; opened with F2 from the three discount dialogs.

#include "billing/discount_authority.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;

inline const QString kAuthorityChangeHint = QStringLiteral("提示：F2可以更改有打折权限的管理员；");

class TFzkrygg : public QDialog {
    Q_OBJECT
public:
    TFzkrygg(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    void confirm();
    // After acceptance: the authority that takes over.
    const DiscountAuthority& authority() const { return authority_; }
    QComboBox* operatorChoice() const { return operators_; }
    QLineEdit* passwordField() const { return password_; }

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QComboBox* operators_ = nullptr;
    QLineEdit* password_ = nullptr;
    DiscountAuthority authority_;
};

// F2 of a discount dialog: opens TFzkrygg over |dialog| and, when it succeeds, replaces
// |authority| and runs |changed|.
void AddAuthorityChangeKey(QDialog* dialog, Database& db, const Session& session, Prompter& prompter,
                           DiscountAuthority& authority, std::function<void()> changed = {});

}  // namespace qarvo
