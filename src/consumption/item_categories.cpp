/*
 * Maintains the category tree stored in xmlb, a flat table in which each row names its parent by
 * code. Both ways of adding a category go through insert(), which builds the code and differs only
 * in the suffix, parent, level and remark rules handed to it. Every change checks the item setup
 * right first. Deleting is limited to categories without children or items, tested before the
 * question and again inside the write. Failures come back as an OpResult, with an empty text for a
 * quiet refusal.
 */
#include "consumption/item_categories.h"

#include "admin/permission_check.h"
#include "consumption/items.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/write_transaction.h"

#include <QRegularExpression>
#include <functional>

namespace qarvo {

namespace {

const QString kSystemDefaultText = QStringLiteral("系统默认不允许修改或删除！");

ItemCategory fromRow(const Row& row) {
    ItemCategory c;
    c.id = row.integer(QStringLiteral("id"));
    c.code = row.text(QStringLiteral("kinid"));
    c.name = row.text(QStringLiteral("kindname"));
    c.parent = row.text(QStringLiteral("Parent"));
    // Kept as text; builtIn and IconFor convert it with toInt, where anything that is not a number
    // counts as 0.
    c.sign = row.text(QStringLiteral("sign"));
    c.level = int(row.integer(QStringLiteral("leve")));
    c.remark = row.text(QStringLiteral("Remark"));
    c.sremark = row.text(QStringLiteral("SRemark"));
    return c;
}

// Here xmlb is a column of the item table holding the category's code, not the category table of
// the same name.
bool hasItems(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM xfxm WHERE xmlb = ?"), {code});
}

// Looks at direct children only, which is enough to tell whether a category is a leaf.
bool hasChildren(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM xmlb WHERE Parent = ?"), {code});
}

// Writes the new category; its code is built from the largest id under the numbering lock.
CategoryResult insert(Database& db, const QString& codeSuffix, const QString& parent, int level,
                      const std::function<QString(const QString&)>& remark,
                      const std::function<QString(const QString&)>& sremark) {
    try {
        ItemCategory c;
        RunWriteTransaction(db, [&] {
            // Must come before MAX(id) is read, or two workstations could build the same code from
            // the same id.
            LockNumbering(db, QStringLiteral("xmlb"));
            const qint64 largest = db.scalar(QStringLiteral("SELECT MAX(id) FROM xmlb")).toLongLong();
            c = ItemCategory{};
            // With largest id 37 and suffix "0005" the code is "00370005". The prefix is the
            // largest existing id, not the id the new row will get; an empty table gives "0000".
            // Padding never shortens, so ids above 9999 keep all their digits.
            c.code = QString::number(largest).rightJustified(4, QLatin1Char('0')) + codeSuffix;
            c.name = kNewCategoryName;
            c.parent = parent;
            c.sign = QStringLiteral("1");
            c.level = level;
            // These are callbacks because some categories store their own code here, and it is
            // known only at this point.
            c.remark = remark(c.code);
            c.sremark = sremark(c.code);
            db.exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve, Remark, SRemark) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {c.code, c.name, c.parent, c.sign, c.level, c.remark, c.sremark});
            // The database assigns the id, so it is read back by the new code within the same
            // transaction.
            c.id = db.scalar(QStringLiteral("SELECT id FROM xmlb WHERE kinid = ?"), {c.code}).toLongLong();
        });
        return {OpResult::success(), c};
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("AddCategory"), e);
        return {OpResult::failure(kOperationFailedText), std::nullopt};
    }
}

}  // namespace

// Both conditions are needed. insert() writes sign "1", so categories added by this code are not
// built in and can be renamed and deleted.
bool ItemCategory::builtIn() const { return parent == kCategoryRootCode && sign.toInt() == 0; }

std::vector<ItemCategory> LoadCategories(Database& db) {
    std::vector<ItemCategory> categories;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM xmlb ORDER BY id")))
        categories.push_back(fromRow(row));
    return categories;
}

std::vector<ItemCategory> LoadLeafCategories(Database& db) {
    // NOT EXISTS rather than NOT IN: one NULL parent would otherwise hide every category.
    std::vector<ItemCategory> categories;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM xmlb c WHERE NOT EXISTS "
                                                  "(SELECT 1 FROM xmlb p WHERE p.Parent = c.kinid) ORDER BY c.id")))
        categories.push_back(fromRow(row));
    return categories;
}

// Falls back to the first leaf when the wanted code is not among them. An empty list gives -1,
// which must not be used as an index.
int PreselectCategory(const std::vector<ItemCategory>& leaves, const QString& wanted) {
    for (size_t i = 0; i < leaves.size(); ++i)
        if (leaves[i].code == wanted)
            return int(i);
    return leaves.empty() ? -1 : 0;
}

CategoryIcon IconFor(const ItemCategory& c) {
    // This test comes first, so a non-zero sign gives a folder whatever sremark holds; the group
    // icon below is reached only with sign 0.
    if (c.sremark == QLatin1String("XYL") || c.sign.toInt() != 0)
        return CategoryIcon::Folder;
    if (c.sremark == QLatin1String("XYLKCXM") || c.sremark == QLatin1String("XYLFWXM"))
        return CategoryIcon::Group;
    return CategoryIcon::None;
}

// The sibling takes over parent and level from the current category, so it lands at the same
// depth.
CategoryResult AddSiblingCategory(Database& db, const Session& session, const std::optional<ItemCategory>& current) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return {right, std::nullopt};
    if (!current)
        return {OpResult::failure({}), std::nullopt};
    static const QRegularExpression spfl(QStringLiteral("SPFL"), QRegularExpression::CaseInsensitiveOption);
    QString suffix = current->parent;
    // Only the code's suffix is altered; the stored parent keeps its text. For parent "0012spfl"
    // and largest id 40 the new code is "00400012CPL".
    suffix.replace(spfl, QStringLiteral("CPL"));
    const ItemCategory c = *current;
    // At level 0 the remark is empty and sremark is the new code itself. At level 1 the remark is
    // the new code and sremark is copied. Deeper down both are copied, as siblings share the same
    // branch.
    return insert(
        db, suffix, c.parent, c.level,
        [&](const QString& code) { return c.level == 0 ? QString() : c.level == 1 ? code : c.remark; },
        [&](const QString& code) { return c.level == 0 ? code : c.sremark; });
}

CategoryResult AddChildCategory(Database& db, const Session& session, const std::optional<ItemCategory>& current) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return {right, std::nullopt};
    // With nothing selected a new top category is created at level 0 under the root code, with its
    // own code as sremark.
    if (!current)
        return insert(
            db, kCategoryRootCode, kCategoryRootCode, 0, [](const QString&) { return QString(); },
            [](const QString& code) { return code; });
    // A category holds either items or subcategories. LoadLeafCategories lists only categories
    // without children, so one that held items would drop out of that list.
    if (hasItems(db, current->code))
        return {OpResult::failure(QStringLiteral("当前目录已经存在具体的信息，不能再添加子目录！")), std::nullopt};
    const ItemCategory c = *current;
    // The remarks pass down the branch: below top category A, child B gets remark B and sremark A,
    // and a child C of B gets remark B and sremark A as well.
    return insert(
        db, c.code, c.code, c.level + 1, [&](const QString& code) { return c.level == 0 ? code : c.remark; },
        [&](const QString&) { return c.sremark; });
}

// Needs no database, so it can answer before a name is entered. No selection gets the same text as
// a built-in category.
OpResult CheckRenameCategory(const Session& session, const std::optional<ItemCategory>& current) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    if (!current || current->builtIn())
        return OpResult::failure(kSystemDefaultText);
    return OpResult::success();
}

OpResult RenameCategory(Database& db, const Session& session, const ItemCategory& current, const QString& nameText) {
    const OpResult allowed = CheckRenameCategory(session, current);
    if (!allowed)
        return allowed;
    const QString name = nameText.trimmed();
    if (name.isEmpty())
        return OpResult::failure({});
    // An unchanged name succeeds without a write or a log entry.
    if (name == current.name)
        return OpResult::success();
    try {
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // Read before the UPDATE because the log entry quotes the old name as stored, which
            // may differ from current.name if it was changed elsewhere. A missing row refuses the
            // rename.
            const auto stored = db.queryOne(QStringLiteral("SELECT kindname FROM xmlb WHERE kinid = ?"), {current.code});
            if (!stored)
                return OpResult::failure(kOperationFailedText);
            db.exec(QStringLiteral("UPDATE xmlb SET kindname = ? WHERE kinid = ?"), {name, current.code});
            WriteLog(db, session.operatorNo,
                     QStringLiteral("修改") + stored->text(QStringLiteral("kindname")) + QStringLiteral(" 为 ") + name,
                     QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RenameCategory"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

// Removes a single row and never a subtree; children and items have to be cleared first.
OpResult DeleteCategory(Database& db, const Session& session, Prompter& prompter,
                        const std::optional<ItemCategory>& current) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    if (!current || current->builtIn())
        return OpResult::failure(kSystemDefaultText);
    const QString childrenText = QStringLiteral("请删除当前目录下的分类！");
    const QString itemsText = QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！");
    if (hasChildren(db, current->code))
        return OpResult::failure(childrenText);
    if (hasItems(db, current->code))
        return OpResult::failure(itemsText);
    // Asked after the tests, so nobody confirms a deletion that would be refused anyway.
    if (!MsgBox(prompter, QStringLiteral("真的要删除 ") + current->name + QStringLiteral(" 吗？"), 1))
        return OpResult::failure({});
    try {
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // Another workstation may have filed something under it while the question was open.
            if (hasChildren(db, current->code))
                return OpResult::failure(childrenText);
            if (hasItems(db, current->code))
                return OpResult::failure(itemsText);
            db.exec(QStringLiteral("DELETE FROM xmlb WHERE kinid = ?"), {current->code});
            // Logged inside the same write as the DELETE, so a refusal above leaves no entry.
            WriteLog(db, session.operatorNo, QStringLiteral("删除") + current->name, QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteCategory"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
