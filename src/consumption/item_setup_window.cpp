// 消费项目设置
#include "consumption/item_setup_window.h"

#include "admin/permission_check.h"
#include "consumption/item_form_window.h"
#include "consumption/items.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {
// Tree nodes carry their category code under this role. The root node has none and is recognised
// by its pointer, root_.
constexpr int kCodeRole = Qt::UserRole;
// Two fixed decimals whatever the value: 12.5 becomes "12.50" and 0 becomes "0.00".
QString amount(double value) { return QString::number(value, 'f', 2); }
}  // namespace

// The order matters: the item model must exist before buildItems hands it to the grid, and both
// panes must be built before loadTree and requeryItems, which use their widgets.
TFxfxmsz::TFxfxmsz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("消费项目设置"));
    resize(1150, 680);
    items_ = new QStandardItemModel(this);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(buildTree());
    splitter->addWidget(buildItems());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 850});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    // In a QDialog, Enter would otherwise click an auto-default button, for example while the user
    // is typing in the search box.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    loadTree();
    // loadTree selects the root with signals blocked, so the first item list has to be requested
    // explicitly.
    requeryItems();
    search_->setFocus();
}

// The check on opening sits here, so the window must be started through exec(). If refused, it
// reports the reason and returns Rejected without appearing.
int TFxfxmsz::exec() {
    const OpResult opened = OpenItemSetup(db_, session_);
    if (!opened) {
        prompter_.info(opened.message);
        return Rejected;
    }
    return QDialog::exec();
}

QWidget* TFxfxmsz::buildTree() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget(pane);
    tree_->setHeaderHidden(true);
    // No click or key opens an editor by itself. Editing starts only through editItem, from the
    // add and rename functions, which set renaming_ at the same time.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tree_, 1);

    auto* buttons = new QGridLayout;
    const std::vector<std::pair<QString, void (TFxfxmsz::*)()>> actions = {
        {QStringLiteral("新增同级分类"), &TFxfxmsz::addSibling},
        {QStringLiteral("新增子类别"), &TFxfxmsz::addChild},
        {QStringLiteral("修改当前类名"), &TFxfxmsz::startRename},
        {QStringLiteral("删除当前类别"), &TFxfxmsz::deleteCategory}};
    for (size_t i = 0; i < actions.size(); ++i) {
        auto* button = new QPushButton(actions[i].first, pane);
        connect(button, &QPushButton::clicked, this, actions[i].second);
        // Two buttons to a row: index 3 goes to row 1, column 1.
        buttons->addWidget(button, int(i / 2), int(i % 2));
    }
    layout->addLayout(buttons);
    auto* note = new QLabel(QStringLiteral("库存项目及其子类管理那些有库存的商品；服务项目及其子类管理的无库存项目；\n"
                                           "如若要项目管理库存，只需把它所在的类型调整为库存项目或其子类别即可；反之为服务项目。"),
                            pane);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #0000a0;"));
    layout->addWidget(note);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { categoryChanged(); });
    // itemChanged also reports changes other than a finished edit, such as an icon or flags;
    // renamed() sorts those out with renaming_.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { renamed(node); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu actions work on the current node, so the node under the mouse is made current
        // first. A click on empty space leaves the selection as it was.
        if (QTreeWidgetItem* node = tree_->itemAt(at))
            tree_->setCurrentItem(node);
        QMenu menu(this);
        menu.addAction(QStringLiteral("增加同级类别"), this, &TFxfxmsz::addSibling);
        menu.addAction(QStringLiteral("增加子类别"), this, &TFxfxmsz::addChild);
        menu.addAction(QStringLiteral("修改当前类别"), this, &TFxfxmsz::startRename);
        menu.addAction(QStringLiteral("删除当前类别"), this, &TFxfxmsz::deleteCategory);
        menu.exec(tree_->viewport()->mapToGlobal(at));
    });
    return pane;
}

QWidget* TFxfxmsz::buildItems() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("项目搜索："), pane));
    search_ = new QLineEdit(pane);
    search_->setMinimumWidth(200);
    top->addWidget(search_);
    categoryLabel_ = new QLabel(QStringLiteral("所有类别"), pane);
    categoryLabel_->setStyleSheet(QStringLiteral("font-weight: bold; color: #a00000;"));
    top->addSpacing(16);
    top->addWidget(categoryLabel_);
    top->addStretch();
    hideStopped_ = new QCheckBox(QStringLiteral("不显示停止的项目"), pane);
    // Set before the toggled signal is connected below, so restoring the setting neither writes it
    // back nor runs a query while itemView_ is not yet assigned.
    hideStopped_->setChecked(ReadHideStoppedItems(folder_.system()));
    top->addWidget(hideStopped_);
    layout->addLayout(top);

    itemView_ = MakeReadOnlyGrid(items_, pane);
    layout->addWidget(itemView_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::vector<std::pair<QString, void (TFxfxmsz::*)()>> actions = {
        {QStringLiteral("添加项目"), &TFxfxmsz::addItem},
        {QStringLiteral("修改项目"), &TFxfxmsz::modifyItem},
        {QStringLiteral("删除项目"), &TFxfxmsz::deleteItem}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(caption, pane);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    auto* quit = new QPushButton(QStringLiteral("退出"), pane);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    // Runs a new query for every change of the search text, with no delay between keystrokes.
    connect(search_, &QLineEdit::textChanged, this, [this] { requeryItems(); });
    connect(hideStopped_, &QCheckBox::toggled, this, [this](bool hide) {
        WriteHideStoppedItems(folder_.system(), hide);
        requeryItems();
    });
    connect(itemView_, &QTableView::doubleClicked, this, [this] { modifyItem(); });
    return pane;
}

// Creates the node and records the category in categories_ under its code, which is how
// currentCategory and renamed find it again. Callers block the tree's signals, as setting data and
// icon would emit itemChanged.
QTreeWidgetItem* TFxfxmsz::addNode(QTreeWidgetItem* parent, const ItemCategory& c) {
    auto* node = new QTreeWidgetItem(parent, {c.name});
    node->setData(0, kCodeRole, c.code);
    // editItem opens no editor on a node without this flag. The built-in groups get it too;
    // CheckRenameCategory is what keeps them from being edited.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    switch (IconFor(c)) {
    case CategoryIcon::Folder: node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon)); break;
    case CategoryIcon::Group: node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon)); break;
    case CategoryIcon::None: break;
    }
    categories_.insert(c.code, c);
    return node;
}

void TFxfxmsz::loadTree() {
    const QSignalBlocker block(tree_);
    tree_->clear();
    categories_.clear();
    root_ = new QTreeWidgetItem(tree_, {kCategoryRootName});
    root_->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    // The rows are grouped by parent code once, so the tree needs a single query. Each group keeps
    // the id order of LoadCategories.
    QHash<QString, QList<ItemCategory>> children;
    for (const ItemCategory& c : LoadCategories(db_))
        children[c.parent] << c;
    // Calls itself for each child and ends at a category with no group of its own, where value()
    // returns an empty list. A row whose chain of parents does not lead to "XMFL" is not shown. It
    // is a std::function because a plain lambda cannot name itself.
    std::function<void(QTreeWidgetItem*, const QString&)> fill = [&](QTreeWidgetItem* node, const QString& code) {
        for (const ItemCategory& c : children.value(code))
            fill(addNode(node, c), c.code);
    };
    fill(root_, kCategoryRootCode);
    tree_->expandAll();
    tree_->setCurrentItem(root_);
}

// nullopt stands for the root or no selection. The item list then uses an empty category code, and
// addChild makes a top-level category.
std::optional<ItemCategory> TFxfxmsz::currentCategory() const {
    const QTreeWidgetItem* node = tree_->currentItem();
    if (!node || node == root_)
        return std::nullopt;
    const QString code = node->data(0, kCodeRole).toString();
    if (!categories_.contains(code))
        return std::nullopt;
    return categories_.value(code);
}

void TFxfxmsz::categoryChanged() {
    const auto current = currentCategory();
    categoryLabel_->setText(current ? current->name : QStringLiteral("所有类别"));
    requeryItems();
}

// Rebuilds the grid from the selected category, the search text and the hide-stopped box. A given
// |selectCode| is the row to select afterwards, such as the item just saved.
void TFxfxmsz::requeryItems(const QString& selectCode) {
    const auto current = currentCategory();
    ItemListFilter filter;
    filter.categoryCode = current ? current->code : QString();
    filter.hideStopped = hideStopped_->isChecked();
    filter.search = search_->text();
    // clear() also drops the header labels, so they are set again on each query.
    items_->clear();
    items_->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("项目名称"), QStringLiteral("计量单位"),
                                       QStringLiteral("销售价"), QStringLiteral("进货价"), QStringLiteral("成本价"),
                                       QStringLiteral("项目类别"), QStringLiteral("最低消费"), QStringLiteral("停止销售"),
                                       QStringLiteral("赠送"), QStringLiteral("前台销售"), QStringLiteral("时价项目"),
                                       QStringLiteral("期初库存")});
    for (const ItemListRow& r : LoadItemList(db_, filter)) {
        auto* code = ReadOnlyCell(r.code);
        // Stored as data besides the visible text, to serve as the key by which a row is selected.
        code->setData(r.code, Qt::UserRole);
        QList<QStandardItem*> row{code, ReadOnlyCell(r.name), ReadOnlyCell(r.unit), ReadOnlyCell(amount(r.salePrice)),
                                  ReadOnlyCell(amount(r.purchasePrice)), ReadOnlyCell(amount(r.cost)), ReadOnlyCell(r.categoryName),
                                  ReadOnlyCell(CheckMarkText(r.minimumCharge)), ReadOnlyCell(CheckMarkText(r.stopped)), ReadOnlyCell(CheckMarkText(r.mayGift)),
                                  ReadOnlyCell(CheckMarkText(r.frontSale)), ReadOnlyCell(CheckMarkText(r.marketPrice)), ReadOnlyCell(amount(r.stock))};
        // The three prices and the opening stock. These indexes follow the order of |row| and the
        // headers and must change along with them.
        for (int column : {3, 4, 5, 12})
            row[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items_->appendRow(row);
    }
    itemView_->resizeColumnsToContents();
    itemView_->setColumnWidth(1, std::max(itemView_->columnWidth(1), 140));
    SelectRowByKey(itemView_, selectCode.isEmpty() ? QVariant() : QVariant(selectCode));
}

// Failures with an empty message, such as a declined deletion, pass silently.
void TFxfxmsz::show(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

void TFxfxmsz::addSibling() {
    const CategoryResult result = AddSiblingCategory(db_, session_, currentCategory());
    if (!result.category)
        return show(result.outcome.message);
    // A result with a category implies that a category node was selected, so currentItem() is not
    // null here; with the root selected AddSiblingCategory fails.
    QTreeWidgetItem* parent = tree_->currentItem()->parent();
    // Keeps the new node and its selection from triggering the handlers. editItem only opens the
    // editor and returns, so the signals are live again when the user finishes typing. Label and
    // item list are refreshed by renamed().
    const QSignalBlocker block(tree_);
    QTreeWidgetItem* node = addNode(parent ? parent : root_, *result.category);
    tree_->setCurrentItem(node);
    // Set only when the node is complete, so that the next text change is taken as its new name.
    // The category is already stored under the default name.
    renaming_ = true;
    tree_->editItem(node, 0);
}

void TFxfxmsz::addChild() {
    const CategoryResult result = AddChildCategory(db_, session_, currentCategory());
    if (!result.category)
        return show(result.outcome.message);
    // With the root or nothing selected the new category was stored at the top level, and root_ is
    // the matching parent here.
    QTreeWidgetItem* parent = tree_->currentItem() ? tree_->currentItem() : root_;
    const QSignalBlocker block(tree_);
    QTreeWidgetItem* node = addNode(parent, *result.category);
    parent->setExpanded(true);
    tree_->setCurrentItem(node);
    renaming_ = true;
    tree_->editItem(node, 0);
}

void TFxfxmsz::startRename() {
    const auto current = currentCategory();
    const OpResult allowed = CheckRenameCategory(session_, current);
    if (!allowed)
        return show(allowed.message);
    renaming_ = true;
    // The check above fails for the root and for no selection, so a current node exists at this
    // point.
    tree_->editItem(tree_->currentItem(), 0);
}

// Stores the name after an edit in the tree. The flag is cleared first, so one started edit leads
// to at most one rename and later changes to nodes are ignored.
void TFxfxmsz::renamed(QTreeWidgetItem* node) {
    if (!renaming_)
        return;
    renaming_ = false;
    const QString code = node->data(0, kCodeRole).toString();
    if (!categories_.contains(code))
        return;
    ItemCategory category = categories_.value(code);
    const OpResult result = RenameCategory(db_, session_, category, node->text(0));
    // The setText calls below would otherwise emit itemChanged and call this handler again.
    const QSignalBlocker block(tree_);
    if (!result) {
        // Puts the old name back, also for an empty entry, which fails without a message.
        node->setText(0, category.name);
        return show(result.message);
    }
    // Matches what RenameCategory stored: " Tea " is kept and shown as "Tea".
    category.name = node->text(0).trimmed();
    node->setText(0, category.name);
    categories_.insert(code, category);
    if (node == tree_->currentItem())
        categoryLabel_->setText(category.name);
    // The grid has a column with category names, which would still show the old one.
    requeryItems();
}

void TFxfxmsz::deleteCategory() {
    const OpResult result = DeleteCategory(db_, session_, prompter_, currentCategory());
    if (!result)
        return show(result.message);
    // Only after success is the node removed; DeleteCategory refuses the root, so this is a
    // category node. Its parent is read before the delete, since the node cannot be used
    // afterwards. Signals stay on, so the change of current node refreshes label and list through
    // categoryChanged.
    QTreeWidgetItem* node = tree_->currentItem();
    categories_.remove(node->data(0, kCodeRole).toString());
    QTreeWidgetItem* parent = node->parent();
    delete node;
    tree_->setCurrentItem(parent ? parent : root_);
}

void TFxfxmsz::addItem() {
    if (OpResult right = RequirePermission(session_, kItemSetupRight); !right)
        return show(right.message);
    const auto current = currentCategory();
    Tfxfxmxx form(db_, session_, prompter_, ItemFormMode::Add, std::nullopt, current ? current->code : QString(), this);
    // The form stays open while items are added, so the list is renewed after each save and not
    // just when the form closes.
    connect(&form, &Tfxfxmxx::saved, this, [this](const QString& code) { requeryItems(code); });
    form.exec();
}

void TFxfxmsz::modifyItem() {
    const QVariant key = SelectedKey(itemView_);
    const std::optional<QString> code = key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt;
    // With no row selected the code is nullopt. CheckModifyItem has to refuse that case, because
    // *code is used right after it.
    const OpResult allowed = CheckModifyItem(db_, session_, code);
    if (!allowed)
        return show(allowed.message);
    const auto item = LoadItem(db_, *code);
    // The item is no longer in the table although the grid still shows it, so the list is
    // refreshed instead of opening the form.
    if (!item)
        return requeryItems();
    Tfxfxmxx form(db_, session_, prompter_, ItemFormMode::Modify, item, {}, this);
    connect(&form, &Tfxfxmxx::saved, this, [this](const QString& code) { requeryItems(code); });
    form.exec();
}

void TFxfxmsz::deleteItem() {
    const QVariant key = SelectedKey(itemView_);
    const OpResult result =
        DeleteItem(db_, session_, prompter_, key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
    // The message is shown for success and failure alike, while the list is reloaded only when
    // something was deleted.
    show(result.message);
    if (result)
        requeryItems();
}

}  // namespace qarvo
