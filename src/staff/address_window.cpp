#include "staff/address_window.h"

#include "admin/session.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "staff/addresses.h"
#include "staff/name_tree_window.h"
#include "staff/staff_common.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

TFdzlbxz::TFdzlbxz(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("地址列表选择"));
    resize(480, 520);
    auto* layout = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("名称或拼音码"));
    searchRow->addWidget(new QLabel(QStringLiteral("地址查找："), this));
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    // Editing starts with the edit key or through editItem(); a double click stays free for
    // choosing.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setToolTip(QStringLiteral("查看更多功能请选择鼠标右键"));
    layout->addWidget(tree_);

    noQuestion_ = new QCheckBox(QStringLiteral("选择确定的同时不再进行提示"), this);
    // Done before toggled is connected, so reading the setting does not write it back.
    noQuestion_->setChecked(PickWithoutAsking(folder_.system()));
    layout->addWidget(noQuestion_);

    auto* buttons = new QHBoxLayout;
    auto* sibling = new QPushButton(QStringLiteral("增加同级地址"), this);
    auto* child = new QPushButton(QStringLiteral("增加子目录"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* pick = new QPushButton(QStringLiteral("选择"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {sibling, child, remove, pick, close}) {
        // Push buttons in a QDialog are auto-default, and Enter in the search field would press
        // one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(sibling, &QPushButton::clicked, this, [this] { addNode(false); });
    connect(child, &QPushButton::clicked, this, [this] { addNode(true); });
    connect(remove, &QPushButton::clicked, this, &TFdzlbxz::deleteCurrent);
    connect(pick, &QPushButton::clicked, this, &TFdzlbxz::choose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });
    connect(tree_, &QTreeWidget::itemChanged, this, &TFdzlbxz::nameEdited);
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &TFdzlbxz::showMenu);
    // The root has no parent to hold a sibling. Connected before loadTree(), whose selection of
    // the root then sets the button's first state.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [sibling](QTreeWidgetItem* current) {
        sibling->setEnabled(current && current->parent());
    });
    connect(search_, &QLineEdit::textChanged, this, &TFdzlbxz::find);
    connect(noQuestion_, &QCheckBox::toggled, this, [this](bool on) { SetPickWithoutAsking(folder_.system(), on); });
    loadTree();
    tree_->setFocus();
}

void TFdzlbxz::loadTree() {
    loading_ = true;
    tree_->clear();
    auto* root = MakeNameNode(kAddressRootCode, kAddressRootName, false);
    tree_->addTopLevelItem(root);
    QHash<QString, QTreeWidgetItem*> items{{kAddressRootCode, root}};
    AttachByParent(LoadAddresses(db_), items, [](const Address& a) { return MakeNameNode(a.code, a.name, true); });
    root->setExpanded(true);
    tree_->expandAll();
    tree_->setCurrentItem(root);
    loading_ = false;
}

QString TFdzlbxz::currentCode() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, kNodeCodeRole).toString() : QString();
}

void TFdzlbxz::addNode(bool asChild) {
    QTreeWidgetItem* selected = tree_->currentItem();
    const AddressAdded added = AddAddress(db_, session_, currentCode(), asChild);
    if (!added.result) {
        if (!added.result.message.isEmpty())
            prompter_.info(added.result.message);
        return;
    }
    AddNodeForRename(tree_, asChild ? selected : selected->parent(),
                     MakeNameNode(added.address.code, added.address.name, true), loading_);
}

// Only opens the editor. The new name reaches the database through nameEdited() when the edit is
// committed.
void TFdzlbxz::renameCurrent() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    if (!item->parent()) {
        prompter_.info(kBuiltInNotEditableText);
        return;
    }
    tree_->editItem(item);
}

void TFdzlbxz::nameEdited(QTreeWidgetItem* item, int) {
    if (loading_)
        return;
    SettleRename(item, RenameAddress(db_, session_, item->data(0, kNodeCodeRole).toString(), item->text(0)), loading_,
                 prompter_);
}

void TFdzlbxz::deleteCurrent() {
    QTreeWidgetItem* item = tree_->currentItem();
    const OpResult result = DeleteAddress(db_, session_, currentCode(), prompter_);
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    // Deleting the item also takes it out of the tree. No stored children are lost with it, since
    // DeleteAddress refuses a node that has any.
    if (result && item)
        delete item;
}

void TFdzlbxz::choose() {
    const AddressChoice choice = ChooseAddress(db_, currentCode(), noQuestion_->isChecked(), prompter_);
    if (!choice.result) {
        if (!choice.result.message.isEmpty())
            prompter_.info(choice.result.message);
        return;
    }
    address_ = choice.address;
    accept();
}

void TFdzlbxz::find(const QString& text) {
    const QString code = FindAddress(LoadAddresses(db_), text);
    if (code.isEmpty())
        return;
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        if ((*it)->data(0, kNodeCodeRole).toString() == code) {
            tree_->setCurrentItem(*it);
            tree_->scrollToItem(*it);
            return;
        }
    }
}

void TFdzlbxz::showMenu(const QPoint& at) {
    // The menu's actions work on the current item, so the one under the pointer becomes current
    // first. A click on empty space keeps the selection.
    if (QTreeWidgetItem* item = tree_->itemAt(at))
        tree_->setCurrentItem(item);
    const bool onRoot = tree_->currentItem() && !tree_->currentItem()->parent();
    QMenu menu(this);
    QAction* sibling = menu.addAction(QStringLiteral("增加同级地址"), this, [this] { addNode(false); });
    sibling->setEnabled(!onRoot);
    menu.addAction(QStringLiteral("增加子目录"), this, [this] { addNode(true); });
    menu.addAction(QStringLiteral("修改当前地址"), this, &TFdzlbxz::renameCurrent);
    menu.addAction(QStringLiteral("删除当前地址"), this, &TFdzlbxz::deleteCurrent);
    menu.addSeparator();
    menu.addAction(QStringLiteral("选择"), this, &TFdzlbxz::choose);
    // The position is relative to the viewport, not to the tree widget with its frame.
    menu.exec(tree_->viewport()->mapToGlobal(at));
}

}  // namespace qarvo
