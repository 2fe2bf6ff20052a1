// VIP等级信息设置
#include "members/vip_level_entry_window.h"

#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

// |kind| decides which of the two pages is built, and the widgets of the other page stay null for
// the life of the dialog. Code that touches a page's fields must therefore test kind_ first or go
// through codeField() and nameField().
TFhydjxx::TFhydjxx(Database& db, const Session& session, Prompter& prompter, DiscountKind kind, HeaderEntryMode mode,
                   const std::optional<DiscountHeader>& header, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), kind_(kind), mode_(mode) {
    setWindowTitle(QStringLiteral("VIP等级信息设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind == DiscountKind::Vip ? buildLevelPage() : buildSchemePage());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("退出"), [this] { reject(); }}});
    layout->addLayout(buttons);
    KeepEnterForFields(this);

    if (mode == HeaderEntryMode::Edit && header) {
        fill(*header);
        // The code is the key by which the UPDATE finds its row, so it can't be changed while
        // editing; the cursor starts in the name instead.
        codeField()->setEnabled(false);
        nameField()->setFocus();
        nameField()->selectAll();
    } else {
        startNext();
    }
}

// Builds the fields of a VIP level. The ratio starts at 1, at which a recharge credits exactly the
// cash paid.
QWidget* TFhydjxx::buildLevelPage() {
    auto* page = new QGroupBox(QStringLiteral("VIP等级"), this);
    levelCode_ = new QLineEdit(page);
    levelName_ = new QLineEdit(page);
    levelName_->setMinimumWidth(220);
    ratio_ = new QLineEdit(QStringLiteral("1"), page);
    // Only digits and the decimal point can be typed; the save still checks the number.
    ratio_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), ratio_));
    forcesRatio_ = new QCheckBox(QStringLiteral("强制使用"), page);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("编码"), levelCode_);
    form->addRow(QStringLiteral("等级名称"), levelName_);
    form->addRow(QStringLiteral("储值比率"), ratio_);
    form->addRow(QString(), forcesRatio_);
    new EnterOrder({levelCode_, levelName_, ratio_, forcesRatio_}, [this] { confirm(); }, this);
    return page;
}

// Builds the fields of a non-card scheme, which has a validity period and checkout flags in place
// of a ratio.
QWidget* TFhydjxx::buildSchemePage() {
    auto* page = new QGroupBox(QStringLiteral("非卡类折扣方案"), this);
    schemeCode_ = new QLineEdit(page);
    schemeName_ = new QLineEdit(page);
    schemeName_->setMinimumWidth(220);
    showAtCheckout_ = new QCheckBox(QStringLiteral("该方案在结账时显示"), page);
    checkoutDefault_ = new QCheckBox(QStringLiteral("结账时默认为该方案"), page);
    // Both ends start at the server's date, not the workstation's, so a wrong local clock doesn't
    // shift the period. Left as they are, they make a period of one day.
    const QDate today = ServerDate(db_);
    validFrom_ = new QDateEdit(today, page);
    validTo_ = new QDateEdit(today, page);
    for (QDateEdit* date : {validFrom_, validTo_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    auto* period = new QHBoxLayout;
    period->addWidget(validFrom_);
    period->addWidget(new QLabel(QStringLiteral("至"), page));
    period->addWidget(validTo_);
    auto* note = new QLabel(QStringLiteral("(如果该段日期内多个默认打折方案,系统默认会随机分配一个方案)"), page);
    note->setStyleSheet(QStringLiteral("color: #0000a0;"));
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("折扣方案编码"), schemeCode_);
    form->addRow(QStringLiteral("折扣方案名称"), schemeName_);
    form->addRow(QString(), showAtCheckout_);
    form->addRow(QString(), checkoutDefault_);
    form->addRow(QStringLiteral("有效期"), period);
    form->addRow(note);
    new EnterOrder({schemeCode_, schemeName_, showAtCheckout_, checkoutDefault_, validFrom_, validTo_},
                   [this] { confirm(); }, this);
    return page;
}

// These two let the common code work on either page. They return null until the page for kind_ is
// built, so the constructor builds it before filling anything.
QLineEdit* TFhydjxx::codeField() const { return kind_ == DiscountKind::Vip ? levelCode_ : schemeCode_; }
QLineEdit* TFhydjxx::nameField() const { return kind_ == DiscountKind::Vip ? levelName_ : schemeName_; }

void TFhydjxx::fill(const DiscountHeader& h) {
    codeField()->setText(h.code);
    nameField()->setText(h.name);
    // Returns early for a level, because the check boxes and dates below exist on the scheme page
    // alone.
    if (kind_ == DiscountKind::Vip) {
        ratio_->setText(QString::number(h.ratio));
        forcesRatio_->setChecked(h.forcesRatio);
        return;
    }
    showAtCheckout_->setChecked(h.showAtCheckout);
    checkoutDefault_->setChecked(h.checkoutDefault);
    // A scheme stored without a date keeps the server date set by buildSchemePage() at that end,
    // and confirming writes that date.
    if (h.validFrom.isValid())
        validFrom_->setDate(h.validFrom);
    if (h.validTo.isValid())
        validTo_->setDate(h.validTo);
}

// Prepares the next entry. Code and name alone are renewed; ratio, check boxes and dates keep
// their last values, so similar entries can follow one another. The suggested code is selected, so
// typing replaces it, and it is empty when no suggestion could be made.
void TFhydjxx::startNext() {
    codeField()->setText(SuggestDiscountCode(db_));
    nameField()->clear();
    codeField()->setFocus();
    codeField()->selectAll();
}

// Reads the page that exists, saves through SaveDiscountHeader() and then closes, goes on to the
// next entry or returns to the field at fault. The members of |input| that belong to the other
// kind keep their defaults.
void TFhydjxx::confirm() {
    HeaderInput input;
    input.code = codeField()->text();
    input.name = nameField()->text();
    if (kind_ == DiscountKind::Vip) {
        input.ratioText = ratio_->text();
        input.forcesRatio = forcesRatio_->isChecked();
    } else {
        input.showAtCheckout = showAtCheckout_->isChecked();
        input.checkoutDefault = checkoutDefault_->isChecked();
        input.validFrom = validFrom_->date();
        input.validTo = validTo_->date();
    }
    // Code and name go in untrimmed, since the save trims its own copies; that is why the code is
    // trimmed once more for the signal.
    const HeaderSaveResult result = SaveDiscountHeader(db_, session_, kind_, mode_, input);
    // The tree shows what the database holds, saved or not.
    Q_EMIT saved(result.outcome ? input.code.trimmed() : QString());
    if (!result.outcome) {
        if (!result.outcome.message.isEmpty())
            prompter_.info(result.outcome.message);
        // The page pointers can be used here without a test: the save answers Ratio for VIP levels
        // alone and ValidTo for schemes alone, so the field named is on the page that was built.
        switch (result.focus) {
        case HeaderField::Code: codeField()->setFocus(); break;
        case HeaderField::Name: nameField()->setFocus(); break;
        case HeaderField::Ratio: ratio_->setFocus(); break;
        case HeaderField::ValidTo: validTo_->setFocus(); break;
        case HeaderField::None: break;
        }
        return;
    }
    // An edit concerns one header and ends here, while adding leaves the dialog open with a fresh
    // code.
    if (mode_ == HeaderEntryMode::Edit) {
        accept();
        return;
    }
    startNext();
}

}  // namespace qarvo
