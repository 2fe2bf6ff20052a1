/*
 * Stores, lists, deletes and reads back the per-item rates and fixed prices of discount schemes,
 * and picks the schemes an operator may use at checkout. The editing side works from one picked
 * tree node: nodeCondition turns it into SQL for listing and bulk deletion, while itemsOf expands
 * it into item codes for saving. The save and both deletions check the discount setup right before
 * anything else and turn a DbError into a logged failure; the loading functions let it reach their
 * caller. LoadSchemeLines reduces the stored rows to one line per item code.
 */
#include "billing/discount_schemes.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "members/vip_levels.h"

#include <QTime>
#include <cmath>

namespace qarvo {

namespace {

const QString kSchemeSaveFailedText = QStringLiteral("保存失败！");
const QString kSchemeNothingToDeleteText = QStringLiteral("没有可删除的信息！");

// A category's code ends every descendant's code, so this finds the items of its whole subtree.
QString categoryPattern(const QString& categoryCode) { return QStringLiteral("%") + categoryCode; }

// The condition on zkmx.xmcode that picks the lines of |node|; empty for the root.
QString nodeCondition(const ItemNode& node, Params& params) {
    // The key is appended to |params| in step with the returned "?", so the caller must already
    // have added the values of all earlier placeholders. With the key "12", the pattern "%12"
    // picks the items of categories "12" and "312", but not those of "123".
    if (node.pick == ItemNode::Category) {
        params << categoryPattern(node.key);
        return QStringLiteral(" AND zkmx.xmcode IN (SELECT Xmbm FROM xfxm WHERE xmlb LIKE ?)");
    }
    if (node.pick == ItemNode::Item) {
        params << node.key;
        return QStringLiteral(" AND zkmx.xmcode = ?");
    }
    // Root and Nothing both end here, which leaves the caller's statement covering the whole
    // scheme. RemoveNodeLines therefore has to refuse Nothing itself before it deletes.
    return {};
}

// Whatever is not a category is looked up as an item key, so SaveSchemeLine lets only categories
// and items through to here. A category without items, or an item code that is not in xfxm, gives
// an empty list.
QStringList itemsOf(Database& db, const ItemNode& node) {
    const auto rows = node.pick == ItemNode::Category
                          ? db.query(QStringLiteral("SELECT Xmbm FROM xfxm WHERE xmlb LIKE ? ORDER BY Xmbm"),
                                     {categoryPattern(node.key)})
                          : db.query(QStringLiteral("SELECT Xmbm FROM xfxm WHERE Xmbm = ?"), {node.key});
    QStringList codes;
    for (const Row& row : rows)
        codes << row.text(QStringLiteral("Xmbm"));
    return codes;
}

// The typed value as stored: (rate, price); nullopt with the refusal otherwise.
std::optional<SchemeLineSave> checkValue(LineValue kind, const QString& text, double& rate, Money& price) {
    if (kind == LineValue::Rate) {
        bool ok = false;
        rate = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(rate))
            return SchemeLineSave{OpResult::failure(QStringLiteral("折扣比率不是一个合法的数字！")), LineField::Rate};
        // Both ends are allowed: "0.85", "0" and "1" pass, while "85" is refused, as the rate is a
        // fraction and not a percentage.
        if (rate > 1 || rate < 0)
            return SchemeLineSave{OpResult::failure(QStringLiteral("折扣比率取值范围不大于1和不应该小于0！")), LineField::Rate};
        return std::nullopt;
    }
    // Only |price| is set on this path; |rate| keeps the caller's initial value, and the save does
    // not store it for a price line.
    const std::optional<Money> parsed = Money::parse(text, kFloatAmountDigits);
    if (!parsed)
        return SchemeLineSave{OpResult::failure(QStringLiteral("会员价不是一个合法的数字！")), LineField::Price};
    price = *parsed;
    return std::nullopt;
}

QDateTime midnight(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

// Valid on the server's date: started before tomorrow, not ended before today.
std::vector<CheckoutScheme> usableSchemes(Database& db, const QString& operatorNo, const QString& flag) {
    // The date comes from the server, so a workstation with a wrong clock still gets the same
    // schemes. On the 10th the bounds are zkBeg before the 11th 00:00 and zkend from the 10th
    // 00:00 on: a scheme starting on the 10th at 18:00 counts all that day, and so does one whose
    // end is stored as the 10th 00:00.
    const QDate today = ServerDate(db);
    // |flag| is spliced in as a column name because an identifier cannot be bound; pass only fixed
    // column names, never input. The sort by start and then code matters to DefaultCheckoutScheme,
    // which takes the first row.
    const auto rows = db.query(
        QStringLiteral("SELECT zkfsbm, zkfsmc FROM zkfs WHERE djLb = ? AND %1 = TRUE AND zkBeg < ? AND zkend >= ? "
                       "AND EXISTS (SELECT 1 FROM ZKQx WHERE ZKQx.ZKgh = ? AND ZKQx.ZKbm = zkfs.zkfsbm) "
                       "ORDER BY zkBeg, zkfsbm")
            .arg(flag),
        {DiscountKindCode(DiscountKind::Normal), midnight(today.addDays(1)), midnight(today), operatorNo});
    std::vector<CheckoutScheme> schemes;
    for (const Row& row : rows)
        schemes.push_back({row.text(QStringLiteral("zkfsbm")), row.text(QStringLiteral("zkfsmc"))});
    return schemes;
}

}  // namespace

std::vector<TreeItem> LoadTreeItems(Database& db) {
    std::vector<TreeItem> items;
    for (const Row& row : db.query(QStringLiteral("SELECT Xmbm, xmmc, xmlb FROM xfxm ORDER BY Xmbm")))
        items.push_back({row.text(QStringLiteral("Xmbm")), row.text(QStringLiteral("xmmc")), row.text(QStringLiteral("xmlb"))});
    return items;
}

std::vector<SchemeLineRow> LoadSchemeLineRows(Database& db, const QString& schemeCode, const ItemNode& node) {
    Params params{schemeCode};
    // These are inner joins, so a scheme line is listed only when its item exists in xfxm and that
    // item's category exists in xmlb.
    QString sql = QStringLiteral(
        "SELECT zkmx.zkmxcode, zkmx.xmbl, zkmx.xmhyj, zkmx.xmdzzt, xfxm.Xmbm, xfxm.xmmc, xfxm.xmxsj, xmlb.kindname "
        "FROM zkmx, xfxm, xmlb WHERE xfxm.Xmbm = zkmx.xmcode AND xmlb.kinid = xfxm.xmlb AND zkmx.zklbbm = ?");
    // |params| already holds the scheme code for the first "?", and nodeCondition adds the node's
    // key behind it. The ORDER BY has to come last, after the optional condition.
    sql += nodeCondition(node, params) + QStringLiteral(" ORDER BY xfxm.Xmbm");
    std::vector<SchemeLineRow> lines;
    for (const Row& row : db.query(sql, params)) {
        SchemeLineRow line;
        line.lineCode = row.integer(QStringLiteral("zkmxcode"));
        line.itemCode = row.text(QStringLiteral("Xmbm"));
        line.itemName = row.text(QStringLiteral("xmmc"));
        line.listPrice = Money::fromDouble(row.number(QStringLiteral("xmxsj")));
        line.categoryName = row.text(QStringLiteral("kindname"));
        line.rate = row.number(QStringLiteral("xmbl"));
        line.price = Money::fromDouble(row.number(QStringLiteral("xmhyj")));
        // The kind tells which of rate and price applies to the line; SaveSchemeLine stores NULL
        // in the column of the other.
        line.kind = row.text(QStringLiteral("xmdzzt"));
        lines.push_back(line);
    }
    return lines;
}

void LogSchemeEditorOpened(Database& db, const Session& session) {
    try {
        WriteLog(db, session.operatorNo, QStringLiteral("打开项目设置窗口"), QStringLiteral("DK"));
    } catch (const DbError& e) {
        // A missing log row must not keep the editor closed.
        LogFailure(QStringLiteral("LogSchemeEditorOpened"), e);
    }
}

// The root is refused as well as an empty pick: itemsOf would otherwise take the root's key for an
// item code.
OpResult CheckSetSchemeLine(const ItemNode& node) {
    if (node.pick == ItemNode::Category || node.pick == ItemNode::Item)
        return OpResult::success();
    return OpResult::failure(QStringLiteral("请在左边选择要设置的项目或类别！"));
}

SchemeLineSave SaveSchemeLine(Database& db, const Session& session, const QString& schemeCode, const ItemNode& node,
                              LineValue kind, const QString& value) {
    // Right, node and value are all checked before the transaction starts, so a refusal leaves the
    // old lines untouched. Only a refused value names a field to focus; the first two refusals
    // leave the focus at None.
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return {right};
    if (OpResult picked = CheckSetSchemeLine(node); !picked)
        return {picked};
    double rate = 1;
    Money price;
    if (auto refused = checkValue(kind, value, rate, price))
        return *refused;
    const bool byRate = kind == LineValue::Rate;
    try {
        // Everything for the node is written in one transaction, so a failure halfway through a
        // category does not leave some items with the new value and others with the old. A node
        // without items writes nothing and still reports success.
        RunWriteTransaction(db, [&] {
            for (const QString& item : itemsOf(db, node)) {
                // Deleting by scheme and item, and not by line code, also clears duplicate lines
                // of the item, so exactly one remains after the insert.
                db.exec(QStringLiteral("DELETE FROM zkmx WHERE zklbbm = ? AND xmcode = ?"), {schemeCode, item});
                // The empty QVariant binds NULL in the column that does not apply. A rate of 0.8
                // stores the rate kind, xmbl 0.8 and xmhyj NULL; a price of 50 stores the price
                // kind, xmbl NULL and xmhyj 50.
                db.exec(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES (?, ?, ?, ?, ?)"),
                        {schemeCode, item, byRate ? kRateLineKind : kPriceLineKind, byRate ? QVariant(rate) : QVariant(),
                         byRate ? QVariant() : QVariant(price.toDouble())});
            }
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveSchemeLine"), e);
        return {OpResult::failure(kSchemeSaveFailedText)};
    }
    return {OpResult::success()};
}

OpResult RemoveSchemeLine(Database& db, const Session& session, Prompter& prompter,
                          const std::optional<SchemeLineRow>& current) {
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return right;
    if (!current)
        return OpResult::failure(kSchemeNothingToDeleteText);
    // Declining returns a failure with an empty message: the caller can tell that nothing was
    // deleted, yet has no error text to show.
    if (!MsgBox(prompter, QStringLiteral("真的要删除 ") + current->itemName + QStringLiteral(" 的折扣信息吗？"), 1))
        return OpResult::failure({});
    try {
        // Goes by the line's own code, so other lines of the same item in the scheme stay.
        db.exec(QStringLiteral("DELETE FROM zkmx WHERE zkmxcode = ?"), {current->lineCode});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RemoveSchemeLine"), e);
        return OpResult::failure(kSchemeSaveFailedText);
    }
    return OpResult::success();
}

OpResult RemoveNodeLines(Database& db, const Session& session, Prompter& prompter, const QString& schemeCode,
                         const ItemNode& node) {
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return right;
    // Without this check, Nothing would yield no condition and the DELETE below would empty the
    // whole scheme. The root does pass, and does exactly that once confirmed.
    if (node.pick == ItemNode::Nothing)
        return OpResult::failure(QStringLiteral("请选择左边的分类或项目后再进行此操作！"));
    try {
        // Looked up before asking, so the operator is not made to confirm a deletion that has
        // nothing to delete. The query can throw as well, hence its place inside the try.
        if (LoadSchemeLineRows(db, schemeCode, node).empty())
            return OpResult::failure(kSchemeNothingToDeleteText);
        if (!MsgBox(prompter, QStringLiteral("真的要删除类别 ") + node.name + QStringLiteral(" 的折扣信息吗？"), 1))
            return OpResult::failure({});
        Params params{schemeCode};
        // Built in a statement of its own so that |params| already holds the node's key when exec
        // is called; the evaluation order of arguments within one call is not fixed.
        const QString condition = nodeCondition(node, params);
        db.exec(QStringLiteral("DELETE FROM zkmx WHERE zkmx.zklbbm = ?") + condition, params);
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RemoveNodeLines"), e);
        return OpResult::failure(kSchemeSaveFailedText);
    }
    return OpResult::success();
}

std::map<QString, SchemeLine> LoadSchemeLines(Database& db, const QString& schemeCode) {
    std::map<QString, SchemeLine> lines;
    for (const Row& row : db.query(QStringLiteral("SELECT xmcode, xmdzzt, xmbl, xmhyj FROM zkmx WHERE zklbbm = ?"),
                                   {schemeCode})) {
        SchemeLine line;
        const QString kind = row.text(QStringLiteral("xmdzzt"));
        // A kind that is neither of the two known texts counts as list price, and the line then
        // keeps its default rate and price.
        line.kind = kind == kPriceLineKind  ? SchemeLineKind::FixedPrice
                    : kind == kRateLineKind ? SchemeLineKind::Rate
                                            : SchemeLineKind::ListPrice;
        if (line.kind == SchemeLineKind::Rate)
            line.rate = row.number(QStringLiteral("xmbl"));
        if (line.kind == SchemeLineKind::FixedPrice)
            line.price = Money::fromDouble(row.number(QStringLiteral("xmhyj")));
        const QString item = row.text(QStringLiteral("xmcode"));
        // Duplicates of an item are settled here: a rate of 0.8 and a price of 50 give the price
        // in whichever order they are read. Of two rates the first one read stays, of two prices
        // the last, and the query sets no order between them.
        auto found = lines.find(item);
        if (found == lines.end())
            lines.emplace(item, line);
        else if (line.kind == SchemeLineKind::FixedPrice)
            found->second = line;
    }
    return lines;
}

std::vector<CheckoutScheme> CheckoutSchemes(Database& db, const QString& authorityOperatorNo) {
    return usableSchemes(db, authorityOperatorNo, QStringLiteral("jzxz"));
}

std::optional<CheckoutScheme> DefaultCheckoutScheme(Database& db, const QString& operatorNo) {
    // Several schemes may carry the default flag; the earliest start wins, then the lowest code. A
    // scheme started on the 1st beats one started on the 5th.
    const std::vector<CheckoutScheme> schemes = usableSchemes(db, operatorNo, QStringLiteral("jzmr"));
    if (schemes.empty())
        return std::nullopt;
    return schemes.front();
}

}  // namespace qarvo
