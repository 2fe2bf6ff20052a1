/*
 * Takes rooms out of a merged group in two steps. The first dialog turns the typed room into a
 * group through ChooseSplitGroup and opens the split dialog on it. A shared base shows that group
 * as a tree, gathers double-clicked members in a list and passes the list to runSplit on confirm.
 * The two subclasses differ in their title and in the function that does the write. The chosen
 * rooms become readable through splitRooms only after that write reports done.
 */
#include "frontdesk/room_split_window.h"

#include "data/prompter.h"
#include "frontdesk/room_merge.h"
#include "ui/button_row.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

TFspxx::TFspxx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : RoomDialog(db, session, prompter, parent) {
    setWindowTitle(QStringLiteral("房间信息"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入要拆分的房间信息："), this));
    room_ = new QLineEdit(this);
    room_->setObjectName(QStringLiteral("room"));
    room_->setMaxLength(20);
    layout->addWidget(room_);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    // Enter in the field takes the same path as the 确认 button.
    connect(room_, &QLineEdit::returnPressed, this, &TFspxx::confirm);
    room_->setFocus();
}

// A room that leads to no group keeps this dialog open with the cursor back in the field.
// Otherwise the dialog closes after the split dialog, even when that one was cancelled; changed_
// is then an empty list.
void TFspxx::confirm() {
    const SplitChoice choice = ChooseSplitGroup(db_, session_, room_->text());
    if (!choice.result) {
        prompter_.tip(choice.result.message);
        room_->setFocus();
        return;
    }
    TFspcf split(db_, session_, prompter_, choice.group, this);
    split.exec();
    changed_ = split.splitRooms();
    accept();
}

GroupSplitDialog::GroupSplitDialog(Database& db, const Session& session, Prompter& prompter, const QString& group,
                                   const QString& title, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), group_(group) {
    setWindowTitle(title);
    resize(420, 360);
    auto* layout = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("tree"));
    tree_->setHeaderLabel(QStringLiteral("可拆分的房间"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list"));
    sides->addWidget(tree_);
    sides->addWidget(list_);
    layout->addLayout(sides);
    layout->addWidget(new QLabel(QStringLiteral("提示：鼠标双击以上房间就可以拆分"), this));
    AddConfirmCancelRow(layout, this, [this] { confirm(); });

    // The group is the only item without a parent, which is how moveToList recognises it. Codes
    // are kept under UserRole because the visible text comes from NodeText and need not equal the
    // code.
    auto* root = new QTreeWidgetItem(tree_, {NodeText(group_, true)});
    root->setData(0, Qt::UserRole, group_);
    for (const GroupNode& member : GroupMembers(db_, session_, group_)) {
        auto* item = new QTreeWidgetItem(root, {NodeText(member.room, false)});
        item->setData(0, Qt::UserRole, member.room);
    }
    tree_->expandAll();
    tree_->setCurrentItem(root);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { moveToList(item); });
}

// Moves one member across, in this direction only; to take a room back the operator has to cancel
// and start again.
void GroupSplitDialog::moveToList(QTreeWidgetItem* item) {
    if (!item)
        return;
    if (!item->parent()) {
        prompter_.tip(kRootNotSplitText);
        tree_->expandAll();
        return;
    }
    // The code must be read before the item is deleted. Deleting it also takes it out of the tree,
    // so the same room cannot be listed twice.
    list_->addItem(item->data(0, Qt::UserRole).toString());
    delete item;
}

// F2 confirms and stops here; other keys, such as Escape, keep their QDialog behaviour.
void GroupSplitDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An empty list is passed on as well, so runSplit decides what that means. When it returns false
// the dialog stays open with the list intact.
void GroupSplitDialog::confirm() {
    QStringList rooms;
    for (int i = 0; i < list_->count(); ++i)
        rooms << list_->item(i)->text();
    if (!runSplit(rooms))
        return;
    split_ = rooms;
    accept();
}

// Message and success are independent: a split that went through may still have something to tell,
// so the return value follows done and not the message.
bool GroupSplitDialog::shown(const MergeOutcome& outcome) {
    if (!outcome.result.message.isEmpty())
        prompter_.tip(outcome.result.message);
    return outcome.done;
}

TFspcf::TFspcf(Database& db, const Session& session, Prompter& prompter, const QString& group, QWidget* parent)
    : GroupSplitDialog(db, session, prompter, group, QStringLiteral("房间拆分"), parent) {}

bool TFspcf::runSplit(const QStringList& rooms) {
    return shown(SplitRooms(db_, session_, prompter_, group_, rooms));
}

TFjzspcf::TFjzspcf(Database& db, const Session& session, Prompter& prompter, const QString& group, QWidget* parent)
    : GroupSplitDialog(db, session, prompter, group, QStringLiteral("房间查看"), parent) {}

bool TFjzspcf::runSplit(const QStringList& rooms) {
    return shown(SplitCheckoutRooms(db_, session_, prompter_, group_, rooms));
}

}  // namespace qarvo
