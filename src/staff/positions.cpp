/*
 * Keeps the tree of positions in Zwjb, where a row names its parent by code and a code carries the
 * parent's code as its ending. The root has no row of its own and is built in memory. Adding picks
 * the new code and type number inside one refusable write, after looking through the tables that
 * hold position codes. Employees belong to leaves, so a position with employees takes no children,
 * and one with either is not deleted.
 */
#include "staff/positions.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/row_delete.h"
#include "staff/staff_common.h"

#include <algorithm>
#include <optional>

namespace qarvo {

namespace {

// Both the padding of new numbers and the length read back by highestCodeNumber; the two must stay
// equal, or existing numbers would be misread.
constexpr int kCodeDigits = 4;

Position positionFrom(const Row& row) {
    Position p;
    p.code = row.text(QStringLiteral("kinid"));
    p.name = row.text(QStringLiteral("kindname"));
    p.parent = row.text(QStringLiteral("Parent"));
    // AddPosition writes sign 1, so the positions it creates can be renamed and deleted.
    p.builtIn = row.text(QStringLiteral("sign")) == QLatin1String("0");
    p.depth = int(row.integer(QStringLiteral("leve")));
    p.typeNo = row.text(QStringLiteral("Zwlx"));
    return p;
}

std::optional<Position> findPosition(Database& db, const QString& code) {
    if (code == kPositionRootCode)
        return RootPosition();
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM Zwjb WHERE kinid = ?"), {code});
    if (!row)
        return std::nullopt;
    return positionFrom(*row);
}

bool hasEmployees(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE ygzw = ?"), {code});
}

// Every place a position code is kept.
const char* const kCodeColumns[][2] = {
    {"Zwjb", "kinid"}, {"Ygtcfa", "tclbbm"}, {"Card_Tcsz", "Cardzw"}, {"ygzl", "ygzw"}, {"Ygtcmx", "Tczwjb"},
};

bool codeInUse(Database& db, const QString& code) {
    for (const auto& place : kCodeColumns) {
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the fixed list above; the code itself is bound.
        if (db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(place[0]), QLatin1String(place[1])), {code}))
            return true;
    }
    return false;
}

// The highest four-digit number that starts a position code anywhere, -1 when none does.
qint64 highestCodeNumber(Database& db) {
    QStringList parts;
    for (const auto& place : kCodeColumns)
        parts << QStringLiteral("SELECT substr(%2, 1, %3) AS head FROM %1")
                     .arg(QLatin1String(place[0]), QLatin1String(place[1]))
                     .arg(kCodeDigits);
    qint64 highest = -1;
    for (const Row& row : db.query(parts.join(QStringLiteral(" UNION ")))) {
        const QString head = row.text(QStringLiteral("head"));
        if (head.size() != kCodeDigits)
            continue;
        bool ok = false;
        const qint64 number = head.toLongLong(&ok);
        // toLongLong also accepts a sign or leading blanks, so a head such as +123 would pass as
        // 123. The digit test leaves such codes out.
        if (ok && std::all_of(head.begin(), head.end(), [](QChar c) { return c.isDigit(); }))
            highest = std::max(highest, number);
    }
    return highest;
}

}  // namespace

Position RootPosition() {
    Position root;
    root.code = kPositionRootCode;
    root.name = kPositionRootName;
    root.builtIn = true;
    // One above the top level, so that a child of the root gets depth -1 + 1 = 0 by the same sum
    // as any other child.
    root.depth = -1;
    return root;
}

std::vector<Position> LoadPositions(Database& db) {
    std::vector<Position> out;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM Zwjb ORDER BY id")))
        out.push_back(positionFrom(row));
    return out;
}

std::vector<Position> LeafPositions(Database& db) {
    std::vector<Position> out;
    // NULL parents must be filtered out: with a single NULL in the list, NOT IN is never true and
    // no leaf would be found.
    const auto rows = db.query(QStringLiteral(
        "SELECT * FROM Zwjb WHERE kinid NOT IN (SELECT Parent FROM Zwjb WHERE Parent IS NOT NULL) ORDER BY id"));
    for (const Row& row : rows)
        out.push_back(positionFrom(row));
    return out;
}

QString NextPositionCode(Database& db, const QString& parentCode) {
    const qint64 highestId = db.scalar(QStringLiteral("SELECT MAX(id) FROM Zwjb")).toLongLong();
    // With a highest id of 7 and a highest code number of 11 this gives max(7, 12) = 12, so under
    // parent 0003 the code is 00120003. An empty table with no codes elsewhere starts at 0. A code
    // still held by another table after its position was deleted is not given out again.
    qint64 number = std::max(highestId, highestCodeNumber(db) + 1);
    auto codeFor = [&](qint64 n) {
        return QString::number(n).rightJustified(kCodeDigits, QLatin1Char('0')) + parentCode;
    };
    // Past 9999 the number no longer fits the four digits read above; step over what is taken.
    while (codeInUse(db, codeFor(number)))
        ++number;
    return codeFor(number);
}

PositionAdded AddPosition(Database& db, const Session& session, const QString& selectedCode, bool asChild) {
    PositionAdded out;
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right) {
        out.result = right;
        return out;
    }
    try {
        Position p;
        const auto refusal = RunRefusableWrite<PositionAdded>(db, [&]() -> std::optional<PositionAdded> {
            // Must come before the reads below that choose the new code and type number; otherwise
            // two workstations could work out the same ones.
            LockNumbering(db, QStringLiteral("Zwjb"));
            const std::optional<Position> selected = findPosition(db, selectedCode);
            // The selection may have been deleted meanwhile, which is reported as a failed
            // operation. A sibling of the root is refused without a text, since the tree has one
            // root.
            if (!selected || (!asChild && selected->isRoot())) {
                out.result = OpResult::failure(selected ? QString() : kOperationFailedText);
                return out;
            }
            if (asChild && hasEmployees(db, selected->code)) {
                out.result = OpResult::failure(QStringLiteral("当前目录已经存在员工资料,不能再添加子目录！"));
                return out;
            }
            p = Position{};
            // A child hangs under the selected position one level deeper; a sibling shares its
            // parent and depth.
            p.parent = asChild ? selected->code : selected->parent;
            p.depth = asChild ? selected->depth + 1 : selected->depth;
            p.name = kNewPositionName;
            p.code = NextPositionCode(db, p.parent);
            p.typeNo = NextCode(db, QStringLiteral("Zwlx"), QStringLiteral("Zwjb"), QString(), QStringLiteral("0000"));
            db.exec(QStringLiteral("INSERT INTO Zwjb (kindname, kinid, Parent, sign, leve, Zwlx) VALUES (?, ?, ?, ?, ?, ?)"),
                    {p.name, p.code, p.parent, QStringLiteral("1"), p.depth, p.typeNo});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
        // The position is handed out only here, after the write has ended without a refusal.
        out.position = p;
        out.result = OpResult::success();
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("AddPosition"), e);
        out.result = OpResult::failure(kOperationFailedText);
    }
    return out;
}

OpResult CanRenamePosition(Database& db, const QString& code) {
    const std::optional<Position> p = findPosition(db, code);
    if (!p)
        return OpResult::failure(QString());
    if (p->isRoot() || p->builtIn)
        return OpResult::failure(kBuiltInNotEditableText);
    return OpResult::success();
}

OpResult RenamePosition(Database& db, const Session& session, const QString& code, const QString& name) {
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right)
        return right;
    if (OpResult allowed = CanRenamePosition(db, code); !allowed)
        return allowed;
    // A blank name fails without a text, so SettleRename puts the stored name back and shows no
    // message.
    if (name.trimmed().isEmpty())
        return OpResult::failure(QString());
    try {
        db.exec(QStringLiteral("UPDATE Zwjb SET kindname = ? WHERE kinid = ?"), {name.trimmed(), code});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RenamePosition"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeletePosition(Database& db, const Session& session, const QString& code, Prompter& prompter) {
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right)
        return right;
    const std::optional<Position> p = findPosition(db, code);
    if (!p)
        return OpResult::failure(QString());
    if (p->isRoot() || p->builtIn)
        return OpResult::failure(kBuiltInNotDeletableText);
    // Deleting a parent would leave its children with a code that no longer exists, and
    // AttachByParent would then drop them from the tree.
    if (db.exists(QStringLiteral("SELECT 1 FROM Zwjb WHERE Parent = ?"), {code}))
        return OpResult::failure(kHasChildrenText);
    if (hasEmployees(db, code))
        return OpResult::failure(QStringLiteral("请删除列表的员工信息后再删除此目录！"));
    // The question is asked last, so the operator is not made to confirm a deletion that the
    // checks above refuse.
    return DeleteConfirmedRow(db, prompter.question(DeleteNodeQuestion(p->name)),
                              QStringLiteral("DELETE FROM Zwjb WHERE kinid = ?"), code, QStringLiteral("DeletePosition"));
}

}  // namespace qarvo
