// 项目折扣维护
#include "billing/scheme_line_entry_window.h"

#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qarvo {

// schemeCode and node are copied, but db, session and prompter are held as references and must
// outlive the dialog.
TFxmzkwh::TFxmzkwh(Database& db, const Session& session, Prompter& prompter, const QString& schemeCode,
                   const QString& schemeName, const ItemNode& node, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), schemeCode_(schemeCode), node_(node) {
    setWindowTitle(QStringLiteral("项目折扣维护"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("会员等级："), this), 0, 0);
    grid->addWidget(new QLabel(schemeName, this), 0, 1);
    grid->addWidget(new QLabel(node.pick == ItemNode::Item ? QStringLiteral("项目名称：") : QStringLiteral("项目类型："), this), 1, 0);
    grid->addWidget(new QLabel(node.name, this), 1, 1);
    byRate_ = new QRadioButton(QStringLiteral("打折比率："), this);
    byPrice_ = new QRadioButton(QStringLiteral("会 员 价："), this);
    // Rate mode with "1" is the starting state, so confirming at once sends the rate 1, which the
    // hint below describes as no discount.
    byRate_->setChecked(true);
    rate_ = new QLineEdit(QStringLiteral("1"), this);
    price_ = new QLineEdit(this);
    rate_->setObjectName(QStringLiteral("rate"));
    price_->setObjectName(QStringLiteral("price"));
    grid->addWidget(byRate_, 2, 0);
    grid->addWidget(rate_, 2, 1);
    grid->addWidget(byPrice_, 3, 0);
    grid->addWidget(price_, 3, 1);
    layout->addLayout(grid);
    for (const char* hint : {"折扣比率输入一个大于0,且不大于1的小数,如八五折输入0.85,1为不打折。",
                             "在会员价和折扣比率同时存在的情况下,折扣比率无效。"}) {
        auto* label = new QLabel(QString::fromUtf8(hint), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // Typing in a field chooses it.
    connect(rate_, &QLineEdit::textEdited, byRate_, [this] { byRate_->setChecked(true); });
    // textEdited fires for the user's typing only, so preset text or mere focus never switches the
    // mode. Both buttons share one parent and are therefore exclusive: checking this one unchecks
    // the rate.
    connect(price_, &QLineEdit::textEdited, byPrice_, [this] { byPrice_->setChecked(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认[F2]"), [this] { confirm(); }}});
    layout->addLayout(buttons);
    new QShortcut(QKeySequence(Qt::Key_F2), this, this, [this] { confirm(); });
    new EnterOrder({rate_, price_}, [this] { confirm(); }, this);
    KeepEnterForFields(this);
    rate_->setFocus();
    rate_->selectAll();
}

// Only the text of the chosen mode is passed on. With 0.85 in the rate field and 30 typed
// afterwards in the price field, the price mode is on and just "30" reaches SaveSchemeLine. The
// text goes there unparsed, and this method relies on the result to accept or refuse it.
void TFxmzkwh::confirm() {
    const bool byRate = byRate_->isChecked();
    const SchemeLineSave saved = SaveSchemeLine(db_, session_, schemeCode_, node_, byRate ? LineValue::Rate : LineValue::Price,
                                                byRate ? rate_->text() : price_->text());
    if (saved.result) {
        accept();
        return;
    }
    prompter_.info(saved.result.message);
    // A refusal keeps the dialog open and selects the field it names, ready to be overtyped. When
    // it names neither field, the focus stays where it was.
    if (QLineEdit* field = saved.focus == LineField::Price ? price_ : saved.focus == LineField::Rate ? rate_ : nullptr) {
        field->setFocus();
        field->selectAll();
    }
}

}  // namespace qarvo
