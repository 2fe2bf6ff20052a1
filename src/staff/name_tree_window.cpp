/*
 * Builds the tree nodes whose names are edited in place, opens a new node for editing, and
 * afterwards brings the shown text and the stored name back into agreement.
 */
#include "staff/name_tree_window.h"

#include "data/prompter.h"

#include <QTreeWidget>

namespace qarvo {

QTreeWidgetItem* MakeNameNode(const QString& code, const QString& name, bool editable) {
    auto* item = new QTreeWidgetItem({name});
    item->setData(0, kNodeCodeRole, code);
    item->setData(0, kNodeNameRole, name);
    if (editable)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void AddNodeForRename(QTreeWidget* tree, QTreeWidgetItem* parent, QTreeWidgetItem* node, bool& muted) {
    muted = true;
    parent->addChild(node);
    parent->setExpanded(true);
    // Cleared before the editor opens, because the operator's own change has to reach the tree's
    // handler; only the insertion is to be ignored.
    muted = false;
    tree->setCurrentItem(node);
    tree->editItem(node);
}

void SettleRename(QTreeWidgetItem* item, const OpResult& result, bool& muted, Prompter& prompter) {
    muted = true;
    if (result) {
        item->setText(0, item->text(0).trimmed());
        item->setData(0, kNodeNameRole, item->text(0));
    } else {
        item->setText(0, item->data(0, kNodeNameRole).toString());
    }
    muted = false;
    if (!result.message.isEmpty())
        prompter.info(result.message);
}

}  // namespace qarvo
