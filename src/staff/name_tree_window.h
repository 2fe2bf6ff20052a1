#pragma once
// The trees of names the staff windows rename in place (positions, addresses): each node keeps
// its code and the stored name, so that a refused rename can be put back.

#include "data/result.h"

#include <QHash>
#include <QString>
#include <QTreeWidgetItem>
#include <Qt>

#include <vector>

class QTreeWidget;

namespace qarvo {

class Prompter;

inline constexpr int kNodeCodeRole = Qt::UserRole;
inline constexpr int kNodeNameRole = Qt::UserRole + 1;

QTreeWidgetItem* MakeNameNode(const QString& code, const QString& name, bool editable);

// Hangs a node made by |makeNode| for each entry under the node of its parent code in |nodes|.
// A parent may come after its child, so it goes round until nothing moves; an entry whose parent
// never appears is left out.
template <typename Entry, typename MakeNode>
void AttachByParent(const std::vector<Entry>& entries, QHash<QString, QTreeWidgetItem*>& nodes, MakeNode makeNode) {
    std::vector<const Entry*> pending;
    for (const Entry& e : entries)
        pending.push_back(&e);
    bool moved = true;
    while (moved && !pending.empty()) {
        moved = false;
        std::vector<const Entry*> rest;
        for (const Entry* e : pending) {
            if (QTreeWidgetItem* parent = nodes.value(e->parent)) {
                QTreeWidgetItem* node = makeNode(*e);
                parent->addChild(node);
                nodes.insert(e->code, node);
                moved = true;
            } else {
                rest.push_back(e);
            }
        }
        pending.swap(rest);
    }
}

// Puts a node just added under |parent| and opens its name for editing, with |muted| set meanwhile.
void AddNodeForRename(QTreeWidget* tree, QTreeWidgetItem* parent, QTreeWidgetItem* node, bool& muted);

// After the rename of |item| was saved (or refused) with |result|: keeps the trimmed name or puts
// the stored one back, with |muted| set so the tree's change signal is ignored, then says the
// result's message.
void SettleRename(QTreeWidgetItem* item, const OpResult& result, bool& muted, Prompter& prompter);

}  // namespace qarvo
