#include "staff/addresses.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/numbering.h"
#include "data/pinyin.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/row_delete.h"
#include "data/settings_file.h"
#include "staff/staff_common.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace qarvo {

namespace {

Address addressFrom(const Row& row) {
    Address a;
    a.code = row.text(QStringLiteral("pp_code"));
    a.name = row.text(QStringLiteral("pp_mc"));
    a.parent = row.text(QStringLiteral("PP_Parent"));
    a.initials = row.text(QStringLiteral("PP_jp"));
    return a;
}

// No value means that the code has no row, as when it was deleted after the tree was loaded; the
// callers each decide what that means.
std::optional<Address> findAddress(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM PP_Addres WHERE pp_code = ?"), {code});
    if (!row)
        return std::nullopt;
    return addressFrom(*row);
}

}  // namespace

std::vector<Address> LoadAddresses(Database& db) {
    std::vector<Address> out;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM PP_Addres ORDER BY pp_code")))
        out.push_back(addressFrom(row));
    return out;
}

AddressAdded AddAddress(Database& db, const Session& session, const QString& selectedCode, bool asChild) {
    AddressAdded out;
    if (selectedCode.isEmpty()) {
        out.result = OpResult::failure(kChooseAddressText);
        return out;
    }
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right) {
        out.result = right;
        return out;
    }
    const bool onRoot = selectedCode == kAddressRootCode;
    if (onRoot && !asChild) {
        out.result = OpResult::failure(QString());
        return out;
    }
    try {
        Address a;
        const auto refusal = RunRefusableWrite<AddressAdded>(db, [&]() -> std::optional<AddressAdded> {
            QString parent = kAddressRootCode;
            if (!onRoot) {
                const std::optional<Address> selected = findAddress(db, selectedCode);
                if (!selected) {
                    out.result = OpResult::failure(kChooseAddressText);
                    return out;
                }
                parent = asChild ? selected->code : selected->parent;
            }
            a = Address{};
            a.code = NextDayNumber(db, QStringLiteral("pp_code"), QStringLiteral("PP_Addres"));
            a.name = kNewAddressName;
            a.parent = parent;
            a.initials = PinyinSearchKey(a.name);
            db.exec(QStringLiteral("INSERT INTO PP_Addres (pp_code, pp_mc, PP_Parent, PP_jp) VALUES (?, ?, ?, ?)"),
                    {a.code, a.name, a.parent, a.initials});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
        out.address = a;
        out.result = OpResult::success();
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("AddAddress"), e);
        out.result = OpResult::failure(kOperationFailedText);
    }
    return out;
}

OpResult RenameAddress(Database& db, const Session& session, const QString& code, const QString& name) {
    if (code == kAddressRootCode)
        return OpResult::failure(kBuiltInNotEditableText);
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right)
        return right;
    // Blank text is refused silently, and the window then puts the old name back.
    if (name.trimmed().isEmpty())
        return OpResult::failure(QString());
    try {
        // The initials change with the name, or a search would still find the old one. Nodes below
        // need no update, since full texts are put together from the names when asked for.
        db.exec(QStringLiteral("UPDATE PP_Addres SET pp_mc = ?, PP_jp = ? WHERE pp_code = ?"),
                {name.trimmed(), PinyinSearchKey(name.trimmed()), code});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RenameAddress"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeleteAddress(Database& db, const Session& session, const QString& code, Prompter& prompter) {
    if (code.isEmpty())
        return OpResult::failure(kChooseAddressText);
    if (code == kAddressRootCode)
        return OpResult::failure(kBuiltInNotDeletableText);
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right)
        return right;
    const std::optional<Address> a = findAddress(db, code);
    if (!a)
        return OpResult::failure(QString());
    if (db.exists(QStringLiteral("SELECT 1 FROM PP_Addres WHERE PP_Parent = ?"), {code}))
        return OpResult::failure(kHasChildrenText);
    return DeleteConfirmedRow(db, prompter.question(DeleteNodeQuestion(a->name)),
                              QStringLiteral("DELETE FROM PP_Addres WHERE pp_code = ?"), code, QStringLiteral("DeleteAddress"));
}

// Walks from the node up to the root and puts each name in front, with no separator. For C under B
// under A the text grows from C to BC to ABC. The root's own name is not included.
QString AddressText(Database& db, const QString& code) {
    QString text;
    QSet<QString> visited;  // a damaged tree with a cycle must not hang the picker
    QString current = code;
    while (!current.isEmpty() && current != kAddressRootCode && !visited.contains(current)) {
        visited.insert(current);
        const std::optional<Address> a = findAddress(db, current);
        // A missing ancestor ends the walk, and the names gathered so far are the result.
        if (!a)
            break;
        text.prepend(a->name);
        current = a->parent;
    }
    return text;
}

AddressChoice ChooseAddress(Database& db, const QString& code, bool withoutAsking, Prompter& prompter) {
    // The root has no text of its own to hand over. The row is looked up again, so a node deleted
    // since the tree was loaded is refused rather than returned as empty text.
    if (code.isEmpty() || code == kAddressRootCode || !findAddress(db, code))
        return {OpResult::failure(kChooseAddressText), QString()};
    const QString address = AddressText(db, code);
    if (!withoutAsking && !prompter.question(QStringLiteral("你确认要添加该地址 ") + address + QStringLiteral(" 吗？")))
        return {OpResult::failure(QString()), QString()};
    return {OpResult::success(), address};
}

// Returns the code of the first match, or an empty string for blank text or no match.
QString FindAddress(const std::vector<Address>& addresses, const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return QString();
    // Grouping keeps the order of the list within each parent.
    QHash<QString, std::vector<const Address*>> children;
    for (const Address& a : addresses)
        children[a.parent].push_back(&a);
    // Depth-first from the top level, the order the tree shows.
    std::vector<const Address*> stack;
    // value() returns a copy; binding it to a const reference keeps it alive for the loop.
    const auto& top = children.value(kAddressRootCode);
    // Pushed in reverse because the stack gives back the last one first: for A and B, B goes in
    // before A and A is visited first.
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.push_back(*it);
    // A code is expanded only once, so the walk ends whatever the parent links look like.
    QSet<QString> visited;
    while (!stack.empty()) {
        const Address* a = stack.back();
        stack.pop_back();
        if (visited.contains(a->code))
            continue;
        visited.insert(a->code);
        // Part of the name or part of the initials is enough, in upper or lower case.
        if (a->name.contains(wanted, Qt::CaseInsensitive) || a->initials.contains(wanted, Qt::CaseInsensitive))
            return a->code;
        // Children go on top of the stack, so a node's whole subtree is searched before its next
        // sibling.
        const auto& kids = children.value(a->code);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return QString();
}

// Reads the same section and key that SetPickWithoutAsking writes; the two must change together.
bool PickWithoutAsking(const SettingsFile& system) {
    return system.flag(QStringLiteral("dzlbxz"), QStringLiteral("dzlbxz"), false);
}

bool SetPickWithoutAsking(SettingsFile& system, bool on) {
    return system.setFlag(QStringLiteral("dzlbxz"), QStringLiteral("dzlbxz"), on);
}

}  // namespace qarvo
