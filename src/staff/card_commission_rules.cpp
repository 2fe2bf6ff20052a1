/*
 * Reads, replaces and deletes the card-sale commission rules kept in Card_Tcsz. Both writes check
 * the commission right before they touch the table, and they log a DbError and turn it into a
 * message in the OpResult; LoadCardRules lets one pass to its caller. A save finds the rule it
 * replaces by position, level, card type and occasion, while a delete goes by the Cardid of a row
 * loaded earlier.
 */
#include "staff/card_commission_rules.h"

#include "admin/permission_check.h"
#include "consumption/commission.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/money.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "staff/commission_plans.h"
#include "staff/staff_common.h"

namespace qarvo {

// Compares by place in kCardRuleTypeCaptions, so the order of that list is part of the mapping:
// "按比例提成" is entry 2 and gives kCommissionPercent. Entry 0 and text that is not in the list both
// give kCommissionNone.
QString CardRuleTypeOfCaption(const QString& caption) {
    if (caption == kCardRuleTypeCaptions.at(1))
        return kCommissionPerUnit;
    if (caption == kCardRuleTypeCaptions.at(2))
        return kCommissionPercent;
    return kCommissionNone;
}

std::vector<CardRuleRow> LoadCardRules(Database& db) {
    std::vector<CardRuleRow> out;
    // The equalities act as inner joins, so a rule without a matching position or level row stays
    // in the table but is left out here. Ordering by Cardid keeps the rows in a stable order for
    // the grid.
    for (const Row& row : db.query(QStringLiteral(
             "SELECT Card_Tcsz.*, Zwjb.kindname, zkfs.zkfsmc FROM Zwjb, zkfs, Card_Tcsz "
             "WHERE Card_Tcsz.Cardzw = Zwjb.kinid AND zkfs.zkfsbm = Card_Tcsz.Carddj ORDER BY Card_Tcsz.Cardid"))) {
        CardRuleRow r;
        r.id = row.integer(QStringLiteral("Cardid"));
        r.position = row.text(QStringLiteral("Cardzw"));
        r.level = row.text(QStringLiteral("Carddj"));
        r.occasion = row.text(QStringLiteral("Cardsj"));
        r.cardType = row.text(QStringLiteral("Cardlb"));
        r.type = row.text(QStringLiteral("Cardfs"));
        r.amount = row.number(QStringLiteral("Cardje"));
        r.createdAt = row.dateTime(QStringLiteral("Cardcj"));
        r.createdBy = row.text(QStringLiteral("Cardcjr"));
        r.modifiedAt = row.dateTime(QStringLiteral("Cardxg"));
        r.modifiedBy = row.text(QStringLiteral("Cardxgr"));
        r.positionName = row.text(QStringLiteral("kindname"));
        r.levelName = row.text(QStringLiteral("zkfsmc"));
        out.push_back(r);
    }
    return out;
}

OpResult SaveCardRule(Database& db, const Session& session, const CardRuleEntry& entry) {
    if (OpResult right = RequirePermission(session, kCommissionRight); !right)
        return right;
    if (entry.position.isEmpty() || entry.level.isEmpty())
        return OpResult::failure(kNoRowText);
    // Cardje is numeric(18,2): more digits are refused, never stored as something else.
    const auto amount = Money::parse(entry.amount);
    // Parsed before the transaction starts, so a bad amount leaves the existing rule untouched.
    if (!amount)
        return OpResult::failure(kCardAmountCaption + QStringLiteral("不是一个合法的数字！"));
    try {
        RunWriteTransaction(db, [&] {
            // Type and amount are not part of the key: saving a percentage rule over a
            // fixed-amount one for the same four values removes the old one. Delete and insert
            // share a transaction so that a failed insert does not cost the old rule.
            db.exec(QStringLiteral("DELETE FROM Card_Tcsz WHERE Cardzw = ? AND Carddj = ? AND Cardlb = ? AND Cardsj = ?"),
                    {entry.position, entry.level, entry.cardType, entry.occasion});
            // A replacement is a new row, so its creation time and creator are those of this save.
            db.exec(QStringLiteral("INSERT INTO Card_Tcsz (Cardzw, Carddj, Cardsj, Cardlb, Cardfs, Cardje, Cardcj, Cardcjr) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {entry.position, entry.level, entry.occasion, entry.cardType, CardRuleTypeOfCaption(entry.typeCaption),
                     amount->toDouble(), ServerTime(db), OperatorName(db, session)});
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveCardRule"), e);
        return OpResult::failure(kSaveFailedText);
    }
    return OpResult::success();
}

// The row check must come first, because it guards the index into grid below. A caller without a
// selection passes -1.
OpResult DeleteCardRule(Database& db, const Session& session, const std::vector<CardRuleRow>& grid, int row) {
    if (OpResult chosen = CheckGridRowChosen(grid.size(), row); !chosen)
        return chosen;
    if (OpResult right = RequirePermission(session, kCommissionRight); !right)
        return right;
    try {
        // Deleting a rule that is already gone matches no row and still reports success.
        db.exec(QStringLiteral("DELETE FROM Card_Tcsz WHERE Cardid = ?"), {grid[size_t(row)].id});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteCardRule"), e);
        return OpResult::failure(kDeleteFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
