#pragma once
// TFhydjxx: VIP等级信息设置 — one VIP level or one non-card discount scheme, added or edited.

#include "members/vip_levels.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;

class TFhydjxx : public QDialog {
    Q_OBJECT
public:
    // |header| fills the fields in edit mode.
    TFhydjxx(Database& db, const Session& session, Prompter& prompter, DiscountKind kind, HeaderEntryMode mode,
             const std::optional<DiscountHeader>& header = std::nullopt, QWidget* parent = nullptr);

    void confirm();

Q_SIGNALS:
    // The tree should be read again: |code| was saved, or (empty) the save failed on the way.
    void saved(const QString& code);

private:
    QWidget* buildLevelPage();
    QWidget* buildSchemePage();
    void fill(const DiscountHeader& header);
    void startNext();
    QLineEdit* codeField() const;
    QLineEdit* nameField() const;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    DiscountKind kind_;
    HeaderEntryMode mode_;
    QLineEdit* levelCode_ = nullptr;
    QLineEdit* levelName_ = nullptr;
    QLineEdit* ratio_ = nullptr;
    QCheckBox* forcesRatio_ = nullptr;
    QLineEdit* schemeCode_ = nullptr;
    QLineEdit* schemeName_ = nullptr;
    QCheckBox* showAtCheckout_ = nullptr;
    QCheckBox* checkoutDefault_ = nullptr;
    QDateEdit* validFrom_ = nullptr;
    QDateEdit* validTo_ = nullptr;
};

}  // namespace qarvo
