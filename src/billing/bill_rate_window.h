#pragma once
// TFqddz: 全单打折 — one rate for the whole bill ("全单折[*]").

#include "billing/discount_authority.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;

class TFqddz : public QDialog {
    Q_OBJECT
public:
    // Takes the logged-in operator's lowest whole-bill rate into |authority| first; F2 changes it.
    TFqddz(Database& db, const Session& session, Prompter& prompter, DiscountAuthority& authority,
           QWidget* parent = nullptr);

    void confirm();
    void reject() override;  // "放弃" and Esc: the discount note is cleared
    // After acceptance: the rate and the scheme caption ("全单" + rate).
    double rate() const { return rate_; }
    const QString& caption() const { return caption_; }
    QLineEdit* rateField() const { return field_; }

private:
    Prompter& prompter_;
    DiscountAuthority& authority_;
    QLineEdit* field_ = nullptr;
    double rate_ = 1;
    QString caption_;
};

}  // namespace qarvo
