// VIP等级信息设置
#include "billing/scheme_lines_window.h"

#include "billing/scheme_line_entry_window.h"
#include "consumption/item_categories.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

constexpr int kPickRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

// Stores what node() reads back: the pick as an int and the key, both on column 0. With a null
// parent the item belongs to no tree until it is added to one, as loadTree does with the root.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, ItemNode::Pick pick, const QString& key, const QString& text) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kPickRole, static_cast<int>(pick));
    item->setData(0, kKeyRole, key);
    return item;
}

QStandardItem* schemeRightAligned(const QString& text) {
    QStandardItem* cell = ReadOnlyCell(text);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

}  // namespace

// Fills the scheme list and the tree first and connects the signals afterwards. Connected earlier,
// each change of selection during filling would query the database and redraw the grid; instead
// showLines runs once at the end.
TFhydjxxsz::TFhydjxxsz(Database& db, const Session& session, Prompter& prompter, DiscountKind kind,
                       const QString& preferredCode, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("VIP等级信息设置"));
    resize(860, 520);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(kind == DiscountKind::Vip ? QStringLiteral("请选择会员等级:") : QStringLiteral("请选择折扣方案:"), this));
    schemes_ = new QComboBox(this);
    schemes_->setMinimumWidth(200);
    top->addWidget(schemes_);
    top->addStretch();
    layout->addLayout(top);

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    lines_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(lines_, this);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(grid_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 600});
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("设置折扣"), [this] { setLines(); }},
                {QStringLiteral("移除右边"), [this] { removeLine(); }},
                {QStringLiteral("全部删除"), [this] { removeAll(); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    layout->addLayout(buttons);

    try {
        // One try covers both loads, so when the schemes cannot be read the tree stays empty too,
        // and the window still opens after the message.
        for (const DiscountHeader& h : LoadDiscountHeaders(db_, kind))
            schemes_->addItem(h.name, h.code);
        loadTree();
    } catch (const DbError&) {
        say(kOperationFailedText);
    }
    // findData gives -1 for a code that is not listed, and the first entry is then taken. With no
    // entries the scheme code stays empty.
    const int preferred = schemes_->findData(preferredCode);
    schemes_->setCurrentIndex(preferred >= 0 ? preferred : 0);
    LogSchemeEditorOpened(db_, session_);

    connect(schemes_, &QComboBox::currentIndexChanged, this, [this] { showLines(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { showLines(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { setLines(); });
    showLines();
    tree_->setFocus();
}

void TFhydjxxsz::loadTree() {
    tree_->clear();
    root_ = addNode(nullptr, ItemNode::Root, kCategoryRootCode, kCategoryRootName);
    tree_->addTopLevelItem(root_);
    QMap<QString, QTreeWidgetItem*> byCode{{kCategoryRootCode, root_}};
    // Parents are made before their children, so one pass in the order of making nests them all.
    std::vector<ItemCategory> pending = LoadCategories(db_);
    // Each pass places the categories whose parent is already in the tree and keeps the rest.
    // Listed as C under B, B under A, A under the root, the passes place A, then B, then C. A pass
    // that places nothing ends the loop, so a missing parent or a cycle cannot keep it running.
    while (!pending.empty()) {
        std::vector<ItemCategory> orphans;
        for (const ItemCategory& c : pending) {
            if (QTreeWidgetItem* parent = byCode.value(c.parent))
                byCode.insert(c.code, addNode(parent, ItemNode::Category, c.code, c.name));
            else
                orphans.push_back(c);
        }
        if (orphans.size() == pending.size())
            break;  // categories whose parent is gone stay out of the tree
        pending = std::move(orphans);
    }
    // Items whose category is unknown or is the root itself are left out; the map gives a null
    // pointer for an unknown code.
    for (const TreeItem& item : LoadTreeItems(db_))
        if (QTreeWidgetItem* parent = byCode.value(item.category); parent && parent != root_)
            addNode(parent, ItemNode::Item, item.code, item.name);
    root_->setExpanded(true);
    tree_->setCurrentItem(root_);
}

// Without a current item, as after a failed load, an empty node is returned.
ItemNode TFhydjxxsz::node() const {
    const QTreeWidgetItem* current = tree_->currentItem();
    if (!current)
        return {};
    return {static_cast<ItemNode::Pick>(current->data(0, kPickRole).toInt()), current->data(0, kKeyRole).toString(),
            current->text(0)};
}

QString TFhydjxxsz::schemeCode() const { return schemes_->currentData().toString(); }

// shown_ and the grid rows must stay in the same order, because removeLine finds its line by row
// number. After a failed load both are empty.
void TFhydjxxsz::showLines() {
    lines_->clear();
    // clear() drops the headers along with the rows, so they are set again each time.
    lines_->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("项目名称"), QStringLiteral("折前价"),
                                       QStringLiteral("项目类别"), QStringLiteral("折扣比率"), QStringLiteral("会员价"),
                                       QStringLiteral("状态")});
    shown_.clear();
    try {
        shown_ = LoadSchemeLineRows(db_, schemeCode(), node());
    } catch (const DbError&) {
        say(kOperationFailedText);
    }
    for (const SchemeLineRow& l : shown_) {
        // A line shows either a fixed price or a rate, and the other cell stays blank. A rate of
        // 0.85 appears as 0.850.
        const bool fixed = l.kind == kPriceLineKind;
        lines_->appendRow({ReadOnlyCell(l.itemCode), ReadOnlyCell(l.itemName), schemeRightAligned(l.listPrice.toString()),
                           ReadOnlyCell(l.categoryName), schemeRightAligned(fixed ? QString() : QString::number(l.rate, 'f', 3)),
                           schemeRightAligned(fixed ? l.price.toString() : QString()), ReadOnlyCell(l.kind)});
    }
    grid_->resizeColumnsToContents();
    SelectRowByKey(grid_, {});
}

// Empty messages are swallowed, so callers can pass on a result's text unchecked.
void TFhydjxxsz::say(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

// Reached from the button and from a double click in the tree. An unsuitable node is refused with
// a message, while a missing scheme ends the call silently.
void TFhydjxxsz::setLines() {
    const ItemNode picked = node();
    if (const OpResult allowed = CheckSetSchemeLine(picked); !allowed)
        return say(allowed.message);
    if (schemeCode().isEmpty())
        return;
    TFxmzkwh entry(db_, session_, prompter_, schemeCode(), schemes_->currentText(), picked, this);
    if (entry.exec() == QDialog::Accepted)
        showLines();
}

// Without a selected row an empty optional is passed on, and RemoveSchemeLine decides the answer.
// The grid is reloaded only after success, so a refusal keeps the selection.
void TFhydjxxsz::removeLine() {
    const QModelIndex current = grid_->currentIndex();
    std::optional<SchemeLineRow> line;
    if (current.isValid() && current.row() < static_cast<int>(shown_.size()))
        line = shown_[current.row()];
    const OpResult result = RemoveSchemeLine(db_, session_, prompter_, line);
    say(result.message);
    if (result)
        showLines();
}

// Acts on the node picked in the tree, not on the row selected in the grid.
void TFhydjxxsz::removeAll() {
    const OpResult result = RemoveNodeLines(db_, session_, prompter_, schemeCode(), node());
    say(result.message);
    if (result)
        showLines();
}

}  // namespace qarvo
