/*
 * Shows the commission plans of a chosen position, customer class and tree node, and starts their
 * editing and deletion; a second tab holds the card sale commissions. Any change of the three
 * selections runs reload, which refills rows_ and the grid model together. The buttons, double
 * clicks and keys lead to setPlan, deleteRow and deleteAll, which pass the current selections to
 * the plan functions or the entry dialog and reload after a change. The widgets must be built
 * before the tree is loaded and the first reload runs.
 */
#include "staff/commission_settings_window.h"

#include "consumption/item_categories.h"
#include "data/prompter.h"
#include "staff/card_commission_window.h"
#include "staff/commission_plan_window.h"
#include "staff/positions.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace qarvo {

namespace {

constexpr int kSettingCodeRole = Qt::UserRole;
// Tells a category node from an item node, since the code alone does not show which table it
// belongs to.
constexpr int kIsCategoryRole = Qt::UserRole + 1;

// With nothing selected both code and name are empty; the grid query then looks for an empty code
// and SavePlan refuses.
CodeName chosenSetting(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? CodeName{item->data(Qt::UserRole).toString(), item->text()} : CodeName{};
}

void fillSettingList(QListWidget* list, const std::vector<CodeName>& entries) {
    for (const CodeName& e : entries) {
        // Passing the list to the constructor inserts the item and makes the list its owner.
        auto* item = new QListWidgetItem(e.name, list);
        item->setData(Qt::UserRole, e.code);
    }
    // Selecting the first entry means position and class are chosen from the start unless their
    // list is empty.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// A stored type that is empty shows as "无", so the grid cell is not blank.
QString typeText(const QString& type) { return type.isEmpty() ? QStringLiteral("无") : type; }
QString valueText(double value) { return QString::number(value, 'f', 2); }

}  // namespace

TFygtcsz::TFygtcsz(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("员工提成设置"));
    resize(1100, 640);
    pages_ = new QTabWidget(this);
    pages_->addTab(buildPlanPage(), QStringLiteral("技师提成设置"));
    cardPage_ = new CardCommissionPage(db, session, prompter, this);
    pages_->addTab(cardPage_, QStringLiteral("售卡提成设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    // loadTree keeps the tree's signals blocked, so the first filling of the grid needs the
    // explicit reload after it.
    loadTree();
    reload();
    tree_->setFocus();
}

// The permission is checked each time the window is run. Without it the reason is shown and
// Rejected is returned without the dialog opening.
int TFygtcsz::exec() {
    const OpResult opened = OpenCommissionSettings(db_, session_);
    if (!opened) {
        prompter_.info(opened.message);
        return Rejected;
    }
    return QDialog::exec();
}

QWidget* TFygtcsz::buildPlanPage() {
    auto* page = new QWidget(this);
    tree_ = new QTreeWidget(page);
    tree_->setHeaderHidden(true);
    // The tree and later the grid send their key presses through eventFilter, which handles Enter
    // and Delete.
    tree_->installEventFilter(this);

    positions_ = new QListWidget(page);
    std::vector<CodeName> leaves;
    for (const Position& p : LeafPositions(db_))
        leaves.push_back({p.code, p.name});
    fillSettingList(positions_, leaves);
    classes_ = new QListWidget(page);
    fillSettingList(classes_, CustomerClasses(db_));
    auto* lists = new QWidget(page);
    auto* listLayout = new QVBoxLayout(lists);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(new QLabel(QStringLiteral("请选择员工职务级别:"), lists));
    listLayout->addWidget(positions_, 1);
    listLayout->addWidget(new QLabel(QStringLiteral("请选择结账客户类别:"), lists));
    listLayout->addWidget(classes_, 1);

    model_ = new QStandardItemModel(page);
    // The headers must stay in the order of the cells that reload appends, as only the position
    // links them.
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("单价"), QStringLiteral("项目类别"),
         QStringLiteral("点钟方式"), QStringLiteral("点钟提成"), QStringLiteral("轮钟方式"), QStringLiteral("轮钟提成"),
         QStringLiteral("加钟方式"), QStringLiteral("加钟提成"), QStringLiteral("买钟方式"), QStringLiteral("买钟提成"),
         QStringLiteral("服务方式"), QStringLiteral("服务提成"), QStringLiteral("点钟加收"), QStringLiteral("点钟保底"),
         QStringLiteral("轮钟保底"), QStringLiteral("加钟保底"), QStringLiteral("买钟保底")});
    grid_ = MakeReadOnlyGrid(model_, page);
    grid_->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, page, {{QStringLiteral("设置提成"), [this] { setPlan(); }},
                               {QStringLiteral("移除右边"), [this] { deleteRow(); }},
                               {QStringLiteral("全部删除"), [this] { deleteAll(); }},
                               {QStringLiteral("关闭"), [this] { reject(); }}});
    auto* right = new QWidget(page);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(grid_, 1);
    rightLayout->addLayout(buttons);

    auto* splitter = new QSplitter(page);
    splitter->addWidget(tree_);
    splitter->addWidget(lists);
    splitter->addWidget(right);
    // Index 2 is the grid side, so it takes the extra width when the window grows.
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({220, 160, 700});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter);

    // Connected only after the lists are filled: selecting their first entry earlier would call
    // reload before the model and the grid exist.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { reload(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { setPlan(); });
    connect(positions_, &QListWidget::currentRowChanged, this, [this] { reload(); });
    connect(classes_, &QListWidget::currentRowChanged, this, [this] { reload(); });
    connect(grid_, &QTableView::doubleClicked, this, [this] { setPlan(); });
    return page;
}

void TFygtcsz::loadTree() {
    // Without the blocker, clearing the tree and selecting the root would each be able to start a
    // reload while the nodes are still being built.
    const QSignalBlocker block(tree_);
    tree_->clear();
    root_ = new QTreeWidgetItem(tree_, {kCategoryRootName});
    root_->setData(0, kSettingCodeRole, kCategoryRootCode);
    root_->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    // Grouping the categories by parent lets the recursion find the children of a node without
    // another query. Items are still queried once per category.
    QHash<QString, QList<ItemCategory>> children;
    for (const ItemCategory& c : LoadCategories(db_))
        children[c.parent] << c;
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = style()->standardIcon(QStyle::SP_FileIcon);
    // A std::function is used because the lambda calls itself. Sub-categories are added before the
    // category's own items, and a category whose chain of parents does not reach the root code
    // gets no node.
    std::function<void(QTreeWidgetItem*, const QString&)> fillNode = [&](QTreeWidgetItem* node, const QString& code) {
        for (const ItemCategory& c : children.value(code)) {
            auto* category = new QTreeWidgetItem(node, {c.name});
            category->setData(0, kSettingCodeRole, c.code);
            category->setData(0, kIsCategoryRole, true);
            category->setIcon(0, folder);
            fillNode(category, c.code);
            for (const CodeName& item : ItemsOfCategory(db_, c.code)) {
                auto* leaf = new QTreeWidgetItem(category, {item.name});
                leaf->setData(0, kSettingCodeRole, item.code);
                leaf->setData(0, kIsCategoryRole, false);
                leaf->setIcon(0, file);
            }
        }
    };
    fillNode(root_, kCategoryRootCode);
    tree_->expandAll();
    tree_->setCurrentItem(root_);
}

// The root and a missing selection both give an empty scope. LoadPlanGrid reads that as no
// narrowing and lists the plans of all items, while CheckPlanScope refuses it for setting a plan.
PlanScope TFygtcsz::currentScope() const {
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node || node == root_)
        return {};
    return {node->data(0, kIsCategoryRole).toBool(), node->data(0, kSettingCodeRole).toString(), node->text(0)};
}

CodeName TFygtcsz::chosenPosition() const { return chosenSetting(positions_); }
CodeName TFygtcsz::chosenClass() const { return chosenSetting(classes_); }

// rows_ and the model are refilled in the same order, so grid row n is rows_[n]; deleteRow relies
// on this, and sorting or filtering the view alone would break it.
void TFygtcsz::reload() {
    rows_ = LoadPlanGrid(db_, chosenPosition().code, chosenClass().code, currentScope());
    model_->removeRows(0, model_->rowCount());
    for (const PlanGridRow& r : rows_) {
        const CommissionPlan& p = r.plan;
        model_->appendRow({ReadOnlyCell(p.tccode), ReadOnlyCell(r.itemName), ReadOnlyCell(valueText(r.itemPrice)),
                           ReadOnlyCell(r.categoryName), ReadOnlyCell(typeText(p.dztclx)), ReadOnlyCell(valueText(p.dztc)),
                           ReadOnlyCell(typeText(p.lztclx)), ReadOnlyCell(valueText(p.lztc)),
                           ReadOnlyCell(typeText(p.jztclx)), ReadOnlyCell(valueText(p.jztc)),
                           ReadOnlyCell(typeText(p.mztclx)), ReadOnlyCell(valueText(p.mztc)),
                           ReadOnlyCell(typeText(p.fwtclx)), ReadOnlyCell(valueText(p.fwtc)),
                           ReadOnlyCell(p.dzJs.toString()), ReadOnlyCell(p.Dzbd.toString()),
                           ReadOnlyCell(p.LzBd.toString()), ReadOnlyCell(p.jzbd.toString()),
                           ReadOnlyCell(p.mzbd.toString())});
    }
    grid_->resizeColumnsToContents();
    // Selecting the first row also makes it current, so a delete right after a reload applies to
    // that row.
    if (!rows_.empty())
        grid_->selectRow(0);
}

// The scope comes from the tree even when a double click in the grid led here, so the plan is set
// for the selected node and not for the clicked row.
void TFygtcsz::setPlan() {
    const PlanScope scope = currentScope();
    if (OpResult chosenNode = CheckPlanScope(scope); !chosenNode) {
        prompter_.info(chosenNode.message);
        return;
    }
    TFtcxx dialog(db_, session_, prompter_, chosenPosition(), chosenClass(), scope, this);
    // A cancelled dialog leaves the grid and its selected row as they were.
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void TFygtcsz::deleteRow() {
    const QModelIndex current = grid_->currentIndex();
    // Without a current row, -1 is passed and refused by CheckGridRowChosen, so no separate test
    // is needed here.
    const OpResult result = DeletePlanRow(db_, session_, prompter_, rows_, current.isValid() ? current.row() : -1);
    // Declining the question gives a failure without a message: nothing is shown and the grid is
    // not reloaded.
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        reload();
}

void TFygtcsz::deleteAll() {
    // Takes the scope from the tree, so on the root it is refused instead of deleting the plans of
    // every item.
    const OpResult result = DeletePlansOfScope(db_, session_, prompter_, rows_, chosenPosition().code, currentScope());
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        reload();
}

// Returning true ends the handling of the key, so Enter on the tree does not travel on to the
// dialog as well. Key_Return is the main key and Key_Enter the one on the number pad.
bool TFygtcsz::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on the tree sets the plan of the node; Delete on the grid removes the row.
        if (watched == tree_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            setPlan();
            return true;
        }
        if (watched == grid_ && key == Qt::Key_Delete) {
            deleteRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qarvo
