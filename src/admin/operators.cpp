/*
 * Keeps the operator accounts, which are spread over users (number, name, status), UserQx (a row
 * of permission columns) and ZKQx (discount rights). Each function that writes checks the
 * operator-setup right first and makes its changes inside one transaction. A DbError in that
 * transaction is logged and becomes a failed result, while one from the reads outside it goes on
 * to the caller. The permission catalogue supplies the column names for reading and saving, so
 * they are not listed here.
 */
#include "admin/operators.h"

#include "admin/permission_catalog.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "admin/station_message.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/refusable_write.h"
#include "data/write_transaction.h"

namespace qarvo {

namespace {

// The one status that CheckOperatorPassword accepts at login; SaveOperator writes it for new and
// edited operators alike.
const QString kUsable = QStringLiteral("可用");

}  // namespace

QStringList OperatorNumbers(Database& db) {
    QStringList numbers;
    for (const Row& row : db.query(QStringLiteral("SELECT user_bh FROM users ORDER BY user_bh")))
        numbers << row.text(QStringLiteral("user_bh"));
    return numbers;
}

// Joins both tables, so an operator without a UserQx row is absent here although OperatorNumbers
// still returns him.
std::vector<OperatorRecord> ListOperators(Database& db) {
    std::vector<OperatorRecord> operators;
    const auto rows = db.query(QStringLiteral("SELECT * FROM users, UserQx WHERE Usercode = user_bh ORDER BY user_bh"));
    for (const Row& row : rows) {
        OperatorRecord record;
        record.staffNo = row.text(QStringLiteral("user_bh"));
        record.name = row.text(QStringLiteral("user_mc"));
        record.status = row.text(QStringLiteral("user_ztmc"));
        // Takes over every column of the catalogue, also those without a check box.
        for (const PermissionDef& p : PermissionCatalog()) {
            const QString column = QString::fromUtf8(p.column);
            record.flags.insert(column, row.flag(column));
        }
        operators.push_back(std::move(record));
    }
    return operators;
}

// The join with users leaves out rights whose operator has no users row.
std::vector<DiscountRight> ListDiscountRights(Database& db, const QString& staffNo) {
    std::vector<DiscountRight> rights;
    const auto rows = db.query(QStringLiteral("SELECT ZKgh, ZKbm, zkmc FROM users, ZKQx WHERE ZKgh = user_bh AND ZKgh = ? "
                                              "ORDER BY ZKbm"),
                               {staffNo});
    for (const Row& row : rows)
        rights.push_back({row.text(QStringLiteral("ZKgh")), row.text(QStringLiteral("ZKbm")), row.text(QStringLiteral("zkmc"))});
    return rights;
}

// Compares the text exactly as given, so the caller trims first, as SaveOperator does.
OpResult MayModifyOperator(const QString& staffNo) {
    if (staffNo == kSuperUser)
        return OpResult::failure(QStringLiteral("系统默认不能进行修改！"));
    return OpResult::success();
}

// Works through permission, number, duplicate and protected account in that order, and the first
// refusal ends it before anything is written. The returned field tells the window where to put the
// focus.
OperatorSaveOutcome SaveOperator(Database& db, const Session& session, const OperatorDraft& draft, bool isNew) {
    if (OpResult right = RequirePermission(session, kOperatorSetupRight); !right)
        return {right, OperatorField::None};
    const QString no = draft.staffNo.trimmed();
    // The duplicate-login check sends the staff number in a station message; it must arrive as typed.
    if (no.isEmpty() || (isNew && !StationCodeTravels(no)))
        return {OpResult::failure(QStringLiteral("操作员工号不能为空！")), OperatorField::StaffNo};
    // Asked for a new operator only; during an edit the number is expected to exist.
    if (isNew && db.exists(QStringLiteral("SELECT 1 FROM users WHERE user_bh = ?"), {no}))
        return {OpResult::failure(QStringLiteral("该工号已经存在！")), OperatorField::StaffNo};
    if (!isNew) {
        const OpResult allowed = MayModifyOperator(no);
        if (!allowed)
            return {allowed, OperatorField::None};
    }

    const QStringList columns = SavedPermissionColumns();
    QStringList marks;
    // The number comes first because Usercode leads the column list below. Columns, marks and
    // values grow in step: for columns A and B the statement is "INSERT INTO UserQx (Usercode, A,
    // B) VALUES (?, ?, ?)" with the values number, A, B.
    Params values{no};
    for (const QString& column : columns) {
        marks << QStringLiteral("?");
        // A column the draft does not mention is stored as false, not left at its former value.
        values << draft.flags.value(column, false);
    }
    // Column names come from the catalogue, never from input.
    const QString insertRights = QStringLiteral("INSERT INTO UserQx (Usercode, %1) VALUES (?, %2)")
                                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    try {
        // The lambda answers with an outcome to refuse and with nullopt once all statements have
        // run.
        const auto refusal = RunRefusableWrite<OperatorSaveOutcome>(db, [&]() -> std::optional<OperatorSaveOutcome> {
            const QString name = draft.name.trimmed();
            // An edit must hit exactly one users row. Otherwise it stops before the statements on
            // UserQx, which would give a rights row to an operator who no longer exists.
            if (isNew) {
                db.exec(QStringLiteral("INSERT INTO users (user_bh, user_mc, user_ztmc, user_pass) VALUES (?, ?, ?, ?)"),
                        {no, name, kUsable, QString()});
            } else if (db.exec(QStringLiteral("UPDATE users SET user_mc = ?, user_ztmc = ? WHERE user_bh = ?"),
                               {name, kUsable, no}) != 1) {
                return OperatorSaveOutcome{OpResult::failure(kOperationFailedText), OperatorField::None};  // deleted meanwhile elsewhere
            }
            // Delete and insert replace the row as a whole and work equally when there was none,
            // so new and edited operators share this path. The order matters: the other way round
            // the new row would be deleted too.
            db.exec(QStringLiteral("DELETE FROM UserQx WHERE Usercode = ?"), {no});
            db.exec(insertRights, values);
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveOperator"), e);
        return {OpResult::failure(kOperationFailedText), OperatorField::None};
    }
    return {OpResult::success(), OperatorField::None};
}

// The question comes after the checks, so nobody is asked to confirm a deletion that would be
// refused anyway.
OpResult DeleteOperator(Database& db, const Session& session, Prompter& prompter, const QString& staffNo) {
    if (OpResult right = RequirePermission(session, kOperatorSetupRight); !right)
        return right;
    if (staffNo == kSuperUser)
        return OpResult::failure(QStringLiteral("系统默认不能进行删除！"));
    // Declining returns a failure with an empty message, which sets it apart from the refusals
    // that carry a text.
    if (!prompter.confirm(kDefaultConfirmText))
        return OpResult::failure(QString());
    try {
        // Both deletes stand or fall together, so an error in the second does not leave an
        // operator without his rights row. The row counts are not looked at: deleting a number
        // that is already gone counts as success.
        RunWriteTransaction(db, [&] {
            db.exec(QStringLiteral("DELETE FROM UserQx WHERE Usercode = ?"), {staffNo});
            db.exec(QStringLiteral("DELETE FROM users WHERE user_bh = ?"), {staffNo});
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteOperator"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeleteDiscountRights(Database& db, const Session& session, Prompter& prompter, const QString& staffNo) {
    if (OpResult right = RequirePermission(session, kOperatorSetupRight); !right)
        return right;
    const QString& actingOperator = session.operatorNo;
    if (!MsgBox(prompter, kDefaultConfirmText, 1))
        return OpResult::failure(QString());
    try {
        RunWriteTransaction(db, [&] {
            // Removes all schemes of this operator at once; having none is not an error.
            db.exec(QStringLiteral("DELETE FROM ZKQx WHERE ZKgh = ?"), {staffNo});
            // Written after the delete and within the same transaction, naming both who acted and
            // whose rights were removed.
            WriteLog(db, actingOperator,
                     actingOperator + QStringLiteral("删除操作员") + staffNo + QStringLiteral("的折扣权限"),
                     QStringLiteral("XGSC"));
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteDiscountRights"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

QStringList OperatorChoices(Database& db) {
    // The entry for all operators is at index 0, so list index i stands for number i - 1 of
    // OperatorNumbers.
    return QStringList{kAllOperatorsChoice} + OperatorNumbers(db);
}

}  // namespace qarvo
