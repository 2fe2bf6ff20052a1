// 折扣方案选择
#include "billing/scheme_choice_window.h"

#include "billing/authority_change_window.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "ui/button_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace qarvo {

// db, prompter and authority are kept as references, so the caller's objects must outlive the
// window. session is not kept as a member and goes only to the F2 handler.
TFzkfaxz::TFzkfaxz(Database& db, const Session& session, Prompter& prompter, DiscountAuthority& authority,
                   QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), authority_(authority) {
    setWindowTitle(QStringLiteral("折扣方案选择"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("折扣方案"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    layout->addWidget(new QLabel(kAuthorityChangeHint, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("选择"), [this] { choose(); }}, {QStringLiteral("关闭"), [this] { reject(); }}});
    layout->addLayout(buttons);
    connect(list_, &QListWidget::itemActivated, this, [this] { choose(); });
    AddAuthorityChangeKey(this, db, session, prompter, authority_, [this] { load(); });
    load();
    list_->setFocus();
}

// choose() uses the list's row as an index into schemes_, so both are emptied and filled together.
// After a database error both stay empty.
void TFzkfaxz::load() {
    list_->clear();
    try {
        schemes_ = CheckoutSchemes(db_, authority_.operatorNo);
    } catch (const DbError&) {
        schemes_.clear();
        prompter_.info(kOperationFailedText);
    }
    for (const CheckoutScheme& s : schemes_)
        list_->addItem(s.name);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

// With an empty list currentRow() is -1, so "选择" does nothing and the window stays open.
void TFzkfaxz::choose() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(schemes_.size()))
        return;
    chosen_ = schemes_[row];
    NoteSchemeChosen(authority_, chosen_.name);
    accept();
}

// The title bar's close button also ends here, because QDialog's close event calls reject().
void TFzkfaxz::reject() {
    NoteCancelled(authority_);
    QDialog::reject();
}

}  // namespace qarvo
