#pragma once
// TFxmzkwh: 项目折扣维护 — the rate or fixed price of one item, or of every item of a category.

#include "billing/discount_schemes.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace qarvo {

class Database;
class Prompter;

class TFxmzkwh : public QDialog {
    Q_OBJECT
public:
    // |node| is an item or a category of the tree.
    TFxmzkwh(Database& db, const Session& session, Prompter& prompter, const QString& schemeCode,
             const QString& schemeName, const ItemNode& node, QWidget* parent = nullptr);

    void confirm();
    QLineEdit* rateField() const { return rate_; }
    QLineEdit* priceField() const { return price_; }

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QString schemeCode_;
    ItemNode node_;
    QRadioButton* byRate_ = nullptr;
    QRadioButton* byPrice_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLineEdit* price_ = nullptr;
};

}  // namespace qarvo
