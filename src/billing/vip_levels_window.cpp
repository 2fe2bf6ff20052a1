// 会员等级设置及参数设定
#include "billing/vip_levels_window.h"

#include "billing/scheme_lines_window.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "members/vip_level_entry_window.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Data kept on each header node of the tree. The visible text can be edited in place, so the code,
// the name and the caption as loaded are stored apart from it.
constexpr int kLevelCodeRole = Qt::UserRole;
constexpr int kLevelNameRole = Qt::UserRole + 1;
constexpr int kCaptionRole = Qt::UserRole + 2;

// Fixed two decimals, so 8 shows as "8.00"; used for prices and for the rate alike.
QString levelAmount(double value) { return QString::number(value, 'f', 2); }

}  // namespace

// The same page serves both kinds: kind_ picks the captions here and is passed on to the load,
// check and entry calls. The tree is filled last, once the grid and the connections exist.
DiscountHeaderPage::DiscountHeaderPage(Database& db, const Session& session, Prompter& prompter, DiscountKind kind,
                                       QWidget* parent)
    : QWidget(parent), db_(db), session_(session), prompter_(prompter), kind_(kind) {
    const bool level = kind == DiscountKind::Vip;
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    // Double-click is left out of the edit triggers because it opens the line editor instead.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lines_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(lines_, this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tree_, 1);
    // Button order on the page follows this list, and each entry pairs a caption with the member
    // function its click runs.
    const std::vector<std::pair<QString, void (DiscountHeaderPage::*)()>> actions = {
        {level ? QStringLiteral("添加Vip等级") : QStringLiteral("添加折扣方案"), &DiscountHeaderPage::addHeader},
        {level ? QStringLiteral("修改Vip等级") : QStringLiteral("修改折扣方案"), &DiscountHeaderPage::modifyHeader},
        {level ? QStringLiteral("删除Vip等级") : QStringLiteral("删除折扣方案"), &DiscountHeaderPage::deleteHeader},
        {level ? QStringLiteral("设置等级折扣") : QStringLiteral("设置折扣信息"), &DiscountHeaderPage::editLines},
        {QStringLiteral("删除折扣信息"), &DiscountHeaderPage::deleteLine}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(caption, left);
        // Inside a dialog a push button would otherwise become the default and react to Enter
        // pressed elsewhere.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        leftLayout->addWidget(button);
    }

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(grid_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { showLines(); });
    // itemChanged fires for changes made by code as well as by typing, which is why loadTree
    // blocks the tree's signals while it builds nodes.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { renamed(node); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { editLines(); });
    loadTree();
}

// Rebuilds the tree from the database and selects the header with selectCode, or the root when the
// code is empty or no longer found. All earlier node pointers are invalid afterwards.
void DiscountHeaderPage::loadTree(const QString& selectCode) {
    // Without the block, clearing would trigger showLines in the middle of the rebuild, and
    // setting node data would be taken for a rename.
    const QSignalBlocker block(tree_);
    tree_->clear();
    root_ = new QTreeWidgetItem(tree_, {kind_ == DiscountKind::Vip ? QStringLiteral("Vip等级分类")
                                                                   : QStringLiteral("折扣方案分类")});
    // The root stays selected if loading fails, so there is a valid current item in any case.
    QTreeWidgetItem* selected = root_;
    try {
        for (const DiscountHeader& h : LoadDiscountHeaders(db_, kind_)) {
            auto* node = new QTreeWidgetItem(root_, {DiscountTreeCaption(h)});
            node->setData(0, kLevelCodeRole, h.code);
            node->setData(0, kLevelNameRole, h.name);
            node->setData(0, kCaptionRole, DiscountTreeCaption(h));
            // Only header nodes get this flag; the root cannot be renamed in place.
            node->setFlags(node->flags() | Qt::ItemIsEditable);
            if (h.code == selectCode)
                selected = node;
        }
    } catch (const DbError&) {
        say(kOperationFailedText);
    }
    tree_->expandAll();
    tree_->setCurrentItem(selected);
    // The selection change above was made with signals blocked, so the grid has to be refreshed by
    // hand.
    showLines();
}

// Tells apart no current node, the root and a header. The name comes from the stored role, not
// from the text, which may hold dates or a half-finished edit.
HeaderSelection DiscountHeaderPage::selection() const {
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node)
        return {};
    if (node == root_)
        return {HeaderSelection::Root, {}, {}};
    return {HeaderSelection::Header, node->data(0, kLevelCodeRole).toString(), node->data(0, kLevelNameRole).toString()};
}

void DiscountHeaderPage::showLines() {
    // QStandardItemModel::clear also drops the column headers, so the labels are set again on each
    // load.
    lines_->clear();
    lines_->setHorizontalHeaderLabels({QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("项目类别"),
                                       QStringLiteral("销售价"), QStringLiteral("打折方式"), QStringLiteral("折扣比例"),
                                       QStringLiteral("会员价")});
    try {
        for (const DiscountLine& l : LoadDiscountLines(db_, kind_, selection())) {
            auto* code = ReadOnlyCell(l.itemCode);
            // The line's own code travels unseen on the first cell, as the visible item code is
            // not the key of the discount line.
            code->setData(l.lineCode, Qt::UserRole);
            QList<QStandardItem*> row{code, ReadOnlyCell(l.itemName), ReadOnlyCell(l.categoryName),
                                      ReadOnlyCell(levelAmount(l.salePrice)), ReadOnlyCell(l.mode), ReadOnlyCell(levelAmount(l.rate)),
                                      ReadOnlyCell(levelAmount(l.memberPrice))};
            // Sale price, rate and member price; these indexes must follow any change in the
            // column order.
            for (int column : {3, 5, 6})
                row[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lines_->appendRow(row);
        }
    } catch (const DbError&) {
        say(kOperationFailedText);
    }
    grid_->resizeColumnsToContents();
    SelectRowByKey(grid_, {});
}

// An empty message shows nothing, so callers can pass on a result's text without testing it first.
void DiscountHeaderPage::say(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

void DiscountHeaderPage::addHeader() {
    TFhydjxx entry(db_, session_, prompter_, kind_, HeaderEntryMode::Add, std::nullopt, this);
    // The tree reloads as soon as the entry window reports a save, with the new header selected.
    // The window lives on the stack, so the connection ends with it.
    connect(&entry, &TFhydjxx::saved, this, [this](const QString& code) { loadTree(code); });
    entry.exec();
}

void DiscountHeaderPage::modifyHeader() {
    const HeaderSelection picked = selection();
    if (const OpResult allowed = CheckModifyDiscountHeader(kind_, picked); !allowed)
        return say(allowed.message);
    // The header is read afresh because the tree may be out of date. A database error and a
    // deleted record both leave this empty, and both end in the failure message and a reloaded
    // tree.
    std::optional<DiscountHeader> header;
    try {
        header = LoadDiscountHeader(db_, picked.code);
    } catch (const DbError&) {
    }
    if (!header) {
        say(kOperationFailedText);
        return loadTree();
    }
    TFhydjxx entry(db_, session_, prompter_, kind_, HeaderEntryMode::Edit, header, this);
    connect(&entry, &TFhydjxx::saved, this, [this, code = picked.code] { loadTree(code); });
    entry.exec();
}

// Success reloads without a code, so the selection falls back to the root; a failure leaves the
// tree untouched.
void DiscountHeaderPage::deleteHeader() {
    const OpResult result = DeleteDiscountHeader(db_, session_, prompter_, kind_, selection());
    if (!result)
        return say(result.message);
    loadTree();
}

void DiscountHeaderPage::editLines() {
    // The number of headers under the root is passed along so that the check can take an empty
    // tree into account.
    const OpResult allowed = CheckEditDiscountLines(kind_, selection(), root_->childCount());
    if (!allowed)
        return say(allowed.message);
    TFhydjxxsz editor(db_, session_, prompter_, kind_, selection().code, this);
    editor.exec();
    // Refreshed however the editor was closed, since its result is not looked at.
    showLines();
}

void DiscountHeaderPage::deleteLine() {
    const QVariant key = SelectedKey(grid_);
    // With no row selected the call gets nullopt, and the answer to that is left to
    // DeleteDiscountLine. Its message is shown on success and failure alike, but only success
    // reloads the grid.
    const OpResult result =
        DeleteDiscountLine(db_, session_, prompter_, key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt);
    say(result.message);
    if (result)
        showLines();
}

// Handles an in-place edit of a header's caption, comparing the typed text with what was stored
// when the node was built.
void DiscountHeaderPage::renamed(QTreeWidgetItem* node) {
    if (node == root_)
        return;
    const HeaderSelection renamedNode{HeaderSelection::Header, node->data(0, kLevelCodeRole).toString(),
                                      node->data(0, kLevelNameRole).toString()};
    // A scheme's caption carries its dates; they are not part of the name.
    QString typed = node->text(0);
    // What follows the name in the loaded caption is the date part. With name "Spring" and caption
    // "Spring 1-5" the rest is " 1-5", so typing "Summer 1-5" yields the name "Summer". If the
    // user removed that ending, the text is taken whole.
    const QString dates = node->data(0, kCaptionRole).toString().mid(renamedNode.name.size());
    if (!dates.isEmpty() && typed.endsWith(dates))
        typed.chop(dates.size());
    const OpResult result = RenameDiscountHeader(db_, session_, renamedNode, typed);
    // Either way the tree shows what the database holds: the new name, or the old one back. The
    // node is still inside its own change signal here, so it is rebuilt a moment later.
    QMetaObject::invokeMethod(
        this,
        [this, code = renamedNode.code, message = result.message] {
            loadTree(code);
            say(message);
        },
        Qt::QueuedConnection);
}

// Both pages are built and load their trees at once. They keep references to the database, session
// and prompter, which must therefore outlive the dialog.
TFhydj::TFhydj(Database& db, const Session& session, Prompter& prompter, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("会员等级设置及参数设定"));
    resize(900, 560);
    auto* tabs = new QTabWidget(this);
    levels_ = new DiscountHeaderPage(db, session, prompter, DiscountKind::Vip, tabs);
    schemes_ = new DiscountHeaderPage(db, session, prompter, DiscountKind::Normal, tabs);
    tabs->addTab(levels_, QStringLiteral("VIP等级及卡折扣设置"));
    tabs->addTab(schemes_, QStringLiteral("非卡类折扣设置"));
    // The third tab is explanatory text only and has no settings behind it.
    auto* note = new QLabel(QStringLiteral("会员刷卡时按会员等级享受相应的项目折扣；储值卡充值时按等级的储值比率换算卡内金额。\n"
                                           "会员卡的发卡、充值、换卡及积分等操作请在“会员/客户管理”中进行。"),
                            tabs);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setWordWrap(true);
    note->setMargin(16);
    tabs->addTab(note, QStringLiteral("会员管理及刷卡常用的参数设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    levels_->tree()->setFocus();
}

}  // namespace qarvo
