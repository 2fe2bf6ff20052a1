// 指定积分过滤, 指定储值卡余额过滤
#include "members/member_range_window.h"

#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Upper limit of both number fields; the lower limit comes from the captions of the derived
// dialog.
constexpr int kMaximum = 100000000;
constexpr int kDefaultTo = 10000;

}  // namespace

MemberRangeDialog::MemberRangeDialog(Database& db, const Session& session, Prompter& prompter, MemberRangeKind kind,
                                     const Captions& captions, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), kind_(kind) {
    setWindowTitle(captions.title);
    fromBox_ = new QCheckBox(captions.from, this);
    toBox_ = new QCheckBox(captions.to, this);
    from_ = new QSpinBox(this);
    to_ = new QSpinBox(this);
    for (QSpinBox* value : {from_, to_}) {
        // The range has to be set before the values: a new QSpinBox stops at 99 and would cut the
        // default 10000 down to that.
        value->setRange(captions.minimum, kMaximum);
        value->setMinimumWidth(140);
    }
    from_->setValue(0);
    to_->setValue(kDefaultTo);
    fromBox_->setChecked(true);
    toBox_->setChecked(true);
    auto* grid = new QGridLayout;
    grid->addWidget(fromBox_, 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(toBox_, 1, 0);
    grid->addWidget(to_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定"), [this] { confirm(); }}, {QStringLiteral("放弃[Esc]"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({from_, to_}, [this] { confirm(); }, this);
}

// An unticked box leaves its bound unset, which puts no condition on that side; with both unticked
// the points dialog lists members whatever their points. A refusal or database error shows its
// message and keeps the dialog open with the entries intact, while an empty result still counts as
// success and closes it.
void MemberRangeDialog::confirm() {
    MemberRange range;
    range.kind = kind_;
    if (fromBox_->isChecked())
        range.from = from_->value();
    if (toBox_->isChecked())
        range.to = to_->value();
    MemberRangeResult found = FilterMembersByRange(db_, session_, range);
    if (!found.result) {
        prompter_.info(found.result.message);
        return;
    }
    members_ = std::move(found.members);
    accept();
}

// The lower limit mirrors kMaximum, so negative points can be searched for.
TFzdjf::TFzdjf(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : MemberRangeDialog(db, session, prompter, MemberRangeKind::Points,
                        {QStringLiteral("指定积分过滤"), QStringLiteral("起始积分从"), QStringLiteral("截至积分到"), -100000000}, parent) {}

// The Balance kind also limits the search to stored-value cards, in FilterMembersByRange. With
// both boxes unticked it therefore lists those cards only, not the whole member table.
TFzdye::TFzdye(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : MemberRangeDialog(db, session, prompter, MemberRangeKind::Balance,
                        {QStringLiteral("指定储值卡余额过滤"), QStringLiteral("起始卡余额"), QStringLiteral("截至卡余额"), -10000}, parent) {}

}  // namespace qarvo
