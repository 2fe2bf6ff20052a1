/*
 * Shows all card-sale rules in a grid beside a list of positions and a list of VIP levels, and
 * lets the user set or delete a rule. The lists supply the position and level for a new rule,
 * which the page hands to the modal TFsktcxx; that dialog collects the rest and saves it. After an
 * accepted dialog or a successful delete the page reads the rules again, so that the rows held in
 * memory and the grid keep the same order. Checks and database writes are left to SaveCardRule and
 * DeleteCardRule.
 */
#include "staff/card_commission_window.h"

#include "data/messages.h"
#include "data/prompter.h"
#include "staff/positions.h"
#include "ui/amount_field.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The code travels in the item's UserRole data and the name is its visible text. Without a current
// item both are empty, which setRule detects by the empty code.
CodeName chosen(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? CodeName{item->data(Qt::UserRole).toString(), item->text()} : CodeName{};
}

// Selects the first entry so that a rule can be set without clicking in the list first; an empty
// list keeps no selection.
void fill(QListWidget* list, const std::vector<CodeName>& entries) {
    list->clear();
    for (const CodeName& e : entries) {
        auto* item = new QListWidgetItem(e.name, list);
        item->setData(Qt::UserRole, e.code);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

std::vector<CodeName> leafPositions(Database& db) {
    std::vector<CodeName> out;
    for (const Position& p : LeafPositions(db))
        out.push_back({p.code, p.name});
    return out;
}

// An invalid time, such as that of a rule never modified, becomes an empty cell.
QString stamp(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

}  // namespace

CardCommissionPage::CardCommissionPage(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QWidget(parent), db_(db), session_(session), prompter_(prompter) {
    positions_ = new QListWidget(this);
    levels_ = new QListWidget(this);
    // The lists are filled before their signals are connected: selecting the first row would
    // otherwise call reload() while model_ and grid_ do not exist yet.
    fill(positions_, leafPositions(db));
    fill(levels_, VipLevels(db));
    auto* lists = new QVBoxLayout;
    lists->addWidget(new QLabel(QStringLiteral("请选择员工职务级别:"), this));
    lists->addWidget(positions_, 1);
    lists->addWidget(new QLabel(QStringLiteral("选择VIp等级:"), this));
    lists->addWidget(levels_, 1);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("员工职务"), QStringLiteral("VIP等级"), QStringLiteral("提成时机"),
                                       QStringLiteral("卡类型"), QStringLiteral("提成方式"), QStringLiteral("提成金额"),
                                       QStringLiteral("创建时间"), QStringLiteral("创建人"), QStringLiteral("修改时间"),
                                       QStringLiteral("修改人")});
    grid_ = MakeReadOnlyGrid(model_, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("设置提成"), [this] { setRule(); }},
                               {QStringLiteral("删除提成"), [this] { deleteRule(); }}});
    auto* right = new QVBoxLayout;
    right->addWidget(grid_, 1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(right, 1);
    connect(positions_, &QListWidget::currentRowChanged, this, [this] { reload(); });
    connect(levels_, &QListWidget::currentRowChanged, this, [this] { reload(); });
    connect(positions_, &QListWidget::itemActivated, this, [this] { setRule(); });
    connect(levels_, &QListWidget::itemActivated, this, [this] { setRule(); });
    reload();
}

// Reads again on each show, so rules changed while the page was hidden appear.
void CardCommissionPage::showEvent(QShowEvent* event) {
    reload();
    QWidget::showEvent(event);
}

// Loads every rule, whatever is chosen in the two lists. Grid row n must stay rows_[n], because
// deleteRule passes the grid's row number as an index into rows_; fill both together and do not
// sort only one.
void CardCommissionPage::reload() {
    rows_ = LoadCardRules(db_);
    model_->removeRows(0, model_->rowCount());
    for (const CardRuleRow& r : rows_) {
        model_->appendRow({ReadOnlyCell(r.positionName), ReadOnlyCell(r.levelName), ReadOnlyCell(r.occasion),
                           ReadOnlyCell(r.cardType), ReadOnlyCell(r.type), ReadOnlyCell(QString::number(r.amount, 'f', 2)),
                           ReadOnlyCell(stamp(r.createdAt)), ReadOnlyCell(r.createdBy), ReadOnlyCell(stamp(r.modifiedAt)),
                           ReadOnlyCell(r.modifiedBy)});
    }
    grid_->resizeColumnsToContents();
    // Gives the delete button a current row again, since removing the model rows dropped the
    // former one.
    if (!rows_.empty())
        grid_->selectRow(0);
}

void CardCommissionPage::setRule() {
    const CodeName position = chosen(positions_);
    const CodeName level = chosen(levels_);
    // Either list can be empty, for instance when no VIP level is defined; then there is no key to
    // save a rule under.
    if (position.code.isEmpty() || level.code.isEmpty()) {
        prompter_.info(kNoRowText);
        return;
    }
    TFsktcxx dialog(db_, session_, prompter_, position, level, this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void CardCommissionPage::deleteRule() {
    const QModelIndex current = grid_->currentIndex();
    // An invalid index is passed as -1, so DeleteCardRule refuses it with its own message and no
    // separate check is needed here.
    const OpResult result = DeleteCardRule(db_, session_, rows_, current.isValid() ? current.row() : -1);
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        reload();
}

// ---- TFsktcxx ----

TFsktcxx::TFsktcxx(Database& db, const Session& session, Prompter& prompter, const CodeName& position,
                   const CodeName& level, QWidget* parent)
    : DeskDialog(db, session, prompter, parent), position_(position), level_(level) {
    // The dialog does not load an existing rule: it opens with the first entry of each list and
    // amount 0. Confirming replaces a rule with the same key by what is shown here.
    setWindowTitle(QStringLiteral("售卡提成信息"));
    cardType_ = new QComboBox(this);
    // Card type and occasion are stored exactly as captioned, and they are part of the key that
    // SaveCardRule deletes by. Rewording a caption would leave rules saved under the old text
    // unmatched.
    cardType_->addItems(kCardTypeCaptions);
    type_ = new QComboBox(this);
    type_->addItems(kCardRuleTypeCaptions);
    amount_ = new QLineEdit(QStringLiteral("0"), this);
    MakeAmountField(amount_);
    occasion_ = new QComboBox(this);
    occasion_->addItems(kCardOccasions);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工职务："), new QLabel(position.name, this));
    form->addRow(QStringLiteral("VIP等级："), new QLabel(level.name, this));
    form->addRow(QStringLiteral("卡类型："), cardType_);
    form->addRow(QStringLiteral("提成方式："), type_);
    form->addRow(kCardAmountCaption + QStringLiteral("："), amount_);
    form->addRow(QStringLiteral("提成时机："), occasion_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }},
                               {QStringLiteral("取消[Esc]"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    new EnterOrder({cardType_, type_, amount_, occasion_}, [this] { confirm(); }, this);
    cardType_->setFocus();
}

void TFsktcxx::confirm() {
    // Positional initialisation: the values must follow the member order of CardRuleEntry, with
    // amount before occasion. All six are QStrings, so a swapped pair would still compile.
    const CardRuleEntry entry{position_.code,    level_.code,      cardType_->currentText(),
                              type_->currentText(), amount_->text(), occasion_->currentText()};
    const OpResult result = SaveCardRule(db_, session_, entry);
    // On failure the dialog stays open with its input kept, and focus returns to the amount, the
    // only field that is typed.
    if (!result) {
        prompter_.info(result.message);
        amount_->setFocus();
        return;
    }
    accept();
}

}  // namespace qarvo
