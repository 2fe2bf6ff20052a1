#pragma once
// The item category tree (xmlb). A category's code is the largest id so far as "0000" followed by
// its parent's code, so every descendant's code contains its ancestors' codes. Top-level
// categories hang under "XMFL", the code the tree is loaded from.

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

inline const QString kCategoryRootCode = QStringLiteral("XMFL");
inline const QString kCategoryRootName = QStringLiteral("消费项目分类");
inline const QString kNewCategoryName = QStringLiteral("新类别");

struct ItemCategory {
    qint64 id = 0;
    QString code;     // kinid
    QString name;     // kindname
    QString parent;   // Parent: the parent's kinid, "XMFL" at the top
    QString sign;     // "1" for categories made here
    int level = 0;    // leve: 0 at the top
    QString remark;   // Remark: the depth-1 ancestor's code
    QString sremark;  // SRemark: the top-level ancestor's code

    // The built-in top-level groups cannot be renamed or deleted.
    bool builtIn() const;
};

// Every category, in the order they were made.
std::vector<ItemCategory> LoadCategories(Database& db);

// Categories without sub-categories: the ones an item may be filed under.
std::vector<ItemCategory> LoadLeafCategories(Database& db);

// The entry to preselect in the item form: |wanted| when it is a leaf, else the first (-1: none).
int PreselectCategory(const std::vector<ItemCategory>& leaves, const QString& wanted);

enum class CategoryIcon { None, Folder, Group };
CategoryIcon IconFor(const ItemCategory& category);

struct CategoryResult {
    OpResult outcome;
    std::optional<ItemCategory> category;  // the new category
};

// |current| nullopt = the root. A sibling of the root is not possible (nothing happens).
CategoryResult AddSiblingCategory(Database& db, const Session& session, const std::optional<ItemCategory>& current);
CategoryResult AddChildCategory(Database& db, const Session& session, const std::optional<ItemCategory>& current);

// Whether the name of |current| may be edited.
OpResult CheckRenameCategory(const Session& session, const std::optional<ItemCategory>& current);
// Stores the edited name; an empty name is not stored (failure without a message).
OpResult RenameCategory(Database& db, const Session& session, const ItemCategory& current, const QString& name);

OpResult DeleteCategory(Database& db, const Session& session, Prompter& prompter,
                        const std::optional<ItemCategory>& current);

}  // namespace qarvo
