/*
 * Pairs a tree of positions with a grid of employees: choosing a node lists the people under it,
 * while typing in the search box lists the matches instead. Both paths end in showRows(), which
 * refills the grid from scratch, so whichever ran last decides what it holds. Nodes are added to
 * or removed from the tree only after the database call has succeeded. The loading_ flag is up
 * while code changes the tree, so that the resulting signals are not taken for the operator's own
 * actions.
 */
#include "staff/employee_window.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "staff/employee_entry_window.h"
#include "staff/employees.h"
#include "staff/name_tree_window.h"
#include "staff/positions.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/plain_grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The order must match the cells built in showRows(), and the staff number must stay first because
// currentStaffNo() reads column 0.
const QStringList kColumns{
    QStringLiteral("工号"),     QStringLiteral("姓名"),     QStringLiteral("职务"),   QStringLiteral("性别"),
    QStringLiteral("出生日期"), QStringLiteral("手机"),     QStringLiteral("固定电话"), QStringLiteral("学历"),
    QStringLiteral("联系地址"), QStringLiteral("拼音码"),   QStringLiteral("状态"),   QStringLiteral("备注"),
    QStringLiteral("录入人"),   QStringLiteral("录入时间"),
};

}  // namespace

TFygzl::TFygzl(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("员工资料设置"));
    ApplyCustomFont(this, folder.system());
    resize(1000, 600);

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    // With the view's own triggers off, an editor opens only from code, which lets
    // renamePosition() ask for permission first.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setToolTip(QStringLiteral("查看更多功能请选择鼠标右键"));
    auto* treeHint = new QLabel(QStringLiteral("查看更多功能请选择鼠标右键"), this);
    QPalette hintColours = treeHint->palette();
    hintColours.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    treeHint->setPalette(hintColours);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tree_);
    leftLayout->addWidget(treeHint);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("工号、姓名或拼音码"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("员工检索："), this));
    searchRow->addWidget(search_, 1);

    model_ = new QStandardItemModel(0, int(kColumns.size()), this);
    model_->setHorizontalHeaderLabels(kColumns);
    grid_ = MakePlainGrid(model_, this);
    grid_->setWordWrap(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("修改"), [this] { editEmployee(); }},
                {QStringLiteral("添加"), [this] { addEmployee(); }},
                {QStringLiteral("刷新"), [this] { search(); }},
                {QStringLiteral("删除"), [this] { deleteEmployee(); }},
                {QStringLiteral("退出"), [this] { reject(); }}});

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(searchRow);
    rightLayout->addWidget(grid_);
    rightLayout->addLayout(buttons);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Only the grid side takes up extra width when the window grows. The starting sizes add up to
    // the window's 1000 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(grid_, &QTableView::doubleClicked, this, &TFygzl::editEmployee);
    connect(search_, &QLineEdit::textChanged, this, &TFygzl::search);
    // Clicking the node that is already current changes nothing for currentItemChanged, so this
    // signal is what brings its list back after a search. The one below covers moves by keyboard.
    connect(tree_, &QTreeWidget::itemClicked, this, &TFygzl::positionChosen);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!loading_)
            positionChosen();
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &TFygzl::renamePosition);
    connect(tree_, &QTreeWidget::itemChanged, this, &TFygzl::positionEdited);
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &TFygzl::showTreeMenu);

    // loadTree() selects the root with loading_ set, which runs no query, so search() does the
    // first fill of the grid.
    loadTree();
    search();
    search_->setFocus();
}

// The right is checked each time the window is run. Without it the operator gets the message and
// the caller gets Rejected, and the window never appears.
int TFygzl::exec() {
    if (OpResult right = RequirePermission(session_, kEmployeeRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

void TFygzl::loadTree() {
    loading_ = true;
    tree_->clear();
    // Folder icons mark built-in positions and file icons the others; addPosition() gives its new
    // node the same file icon.
    const QIcon builtInIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon userIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto makeItem = [&](const Position& p) {
        QTreeWidgetItem* item = MakeNameNode(p.code, p.name, !p.builtIn);
        item->setIcon(0, p.builtIn ? builtInIcon : userIcon);
        return item;
    };
    QTreeWidgetItem* root = makeItem(RootPosition());
    tree_->addTopLevelItem(root);
    // Maps position codes to nodes. It starts with the root alone, which gives AttachByParent() a
    // node to hang the first level on.
    QHash<QString, QTreeWidgetItem*> items{{kPositionRootCode, root}};
    AttachByParent(LoadPositions(db_), items, makeItem);
    tree_->expandAll();
    tree_->setCurrentItem(root);
    // Lowered only after the root is selected; any earlier and that selection would run
    // positionChosen().
    loading_ = false;
}

// Replaces all rows and then selects the one whose number equals |select|, or the first row if
// none does.
void TFygzl::showRows(const std::vector<EmployeeRow>& rows, const QString& select) {
    model_->removeRows(0, model_->rowCount());
    int selected = 0;
    for (const EmployeeRow& e : rows) {
        // The row count before appending is the index this row will get. With 1001, 1002, 1003 and
        // 1002 wanted, the count is 1 when 1002 comes up, so row 1 is selected.
        if (e.staffNo == select)
            selected = model_->rowCount();
        QList<QStandardItem*> cells;
        // Invalid dates format to an empty string and so leave their cells blank.
        for (const QString& text :
             {e.staffNo, e.name, e.positionName, e.sex, e.birth.toString(QStringLiteral("yyyy-MM-dd")), e.mobile, e.phone,
              e.education, e.address, e.initials, e.state, e.remark, e.createdBy,
              e.createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))})
            cells << new QStandardItem(text);
        model_->appendRow(cells);
    }
    grid_->resizeColumnsToContents();
    // selectRow() also sets the current index, which currentStaffNo() relies on. An empty list has
    // no current row.
    if (model_->rowCount() > 0)
        grid_->selectRow(selected);
}

// Runs on each change of the search text and from the refresh button. It ignores the tree, so
// refreshing after a node was chosen goes back to the search result.
void TFygzl::search() { showRows(SearchEmployees(db_, search_->text())); }

void TFygzl::positionChosen() {
    if (const QTreeWidgetItem* item = tree_->currentItem())
        showRows(EmployeesUnder(db_, item->data(0, kNodeCodeRole).toString()));
}

// Gives an empty string when no row is current; editing passes that to RequireEmployeeRow() and
// deleting to DeleteEmployee().
QString TFygzl::currentStaffNo() const {
    const QModelIndex index = grid_->currentIndex();
    return index.isValid() ? model_->item(index.row(), 0)->text() : QString();
}

// Lists from the root rather than repeating the last search or node, so the saved person can be
// found and selected even if the earlier list would have left them out.
void TFygzl::employeeSaved(const QString& staffNo) {
    showRows(EmployeesUnder(db_, kPositionRootCode), staffNo);
}

void TFygzl::addEmployee() {
    if (OpResult allowed = CanAddEmployee(db_); !allowed) {
        prompter_.info(allowed.message);
        return;
    }
    TFygzlxx entry(db_, session_, folder_, prompter_, EntryMode::Add, QString(), this);
    // The slot runs while exec() is still open, so in add mode the grid behind the dialog is
    // refreshed after each person saved.
    connect(&entry, &TFygzlxx::saved, this, &TFygzl::employeeSaved);
    entry.exec();
}

void TFygzl::editEmployee() {
    const QString staffNo = currentStaffNo();
    if (OpResult row = RequireEmployeeRow(staffNo); !row) {
        prompter_.info(row.message);
        return;
    }
    TFygzlxx entry(db_, session_, folder_, prompter_, EntryMode::Edit, staffNo, this);
    connect(&entry, &TFygzlxx::saved, this, &TFygzl::employeeSaved);
    entry.exec();
}

void TFygzl::deleteEmployee() {
    const OpResult result = DeleteEmployee(db_, session_, currentStaffNo(), prompter_);
    // Message and outcome are handled separately: a success may carry a message, and a failure
    // without one passes silently.
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        showRows(EmployeesUnder(db_, kPositionRootCode));
}

// The database creates the position first and returns its code and name, from which the node is
// built. A child hangs under the selected node, a sibling under that node's parent, so a sibling
// needs a selected node other than the root.
void TFygzl::addPosition(bool asChild) {
    QTreeWidgetItem* selected = tree_->currentItem();
    if (!selected)
        return;
    const PositionAdded added = AddPosition(db_, session_, selected->data(0, kNodeCodeRole).toString(), asChild);
    if (!added.result) {
        if (!added.result.message.isEmpty())
            prompter_.info(added.result.message);
        return;
    }
    QTreeWidgetItem* item = MakeNameNode(added.position.code, added.position.name, true);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    AddNodeForRename(tree_, asChild ? selected : selected->parent(), item, loading_);
}

// Only opens the editor. The new name is written in positionEdited(), once the edit has changed
// the item's text.
void TFygzl::renamePosition() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    if (OpResult allowed = CanRenamePosition(db_, item->data(0, kNodeCodeRole).toString()); !allowed) {
        if (!allowed.message.isEmpty())
            prompter_.info(allowed.message);
        return;
    }
    tree_->editItem(item);
}

void TFygzl::positionEdited(QTreeWidgetItem* item, int) {
    if (loading_)
        return;
    // The item already shows the new text here, so the result goes to SettleRename() together with
    // the node. Changing the node's text again would fire itemChanged once more, which is why
    // loading_ goes along.
    SettleRename(item, RenamePosition(db_, session_, item->data(0, kNodeCodeRole).toString(), item->text(0)), loading_,
                 prompter_);
}

void TFygzl::deletePosition() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    const OpResult result = DeletePosition(db_, session_, item->data(0, kNodeCodeRole).toString(), prompter_);
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    // Qt takes a deleted item out of its tree together with its children, so no separate removal
    // is needed.
    if (result)
        delete item;
}

void TFygzl::showTreeMenu(const QPoint& at) {
    // The menu's actions work on the current item, so the node under the pointer is made current
    // first. A click on empty space keeps the earlier choice.
    if (QTreeWidgetItem* item = tree_->itemAt(at))
        tree_->setCurrentItem(item);
    const QTreeWidgetItem* current = tree_->currentItem();
    if (!current)
        return;
    QMenu menu(this);
    QAction* sibling = menu.addAction(QStringLiteral("增加同级目录"), this, [this] { addPosition(false); });
    // The root has no parent to hold a sibling, and addPosition(false) relies on there being one.
    sibling->setEnabled(current->parent() != nullptr);
    menu.addAction(QStringLiteral("增加子目录"), this, [this] { addPosition(true); });
    menu.addAction(QStringLiteral("修改当前类别"), this, &TFygzl::renamePosition);
    menu.addAction(QStringLiteral("删除当前类别"), this, &TFygzl::deletePosition);
    menu.exec(tree_->viewport()->mapToGlobal(at));
}

}  // namespace qarvo
