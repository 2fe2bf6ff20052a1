/*
 * Deletes the data behind ticked captions and keeps the archive sums and member card figures in
 * step with what is left. The captions are the only link between the window and the SQL:
 * InitialisationGroups hands them out for display, and InitialiseSystem looks each one up in
 * clearingBoxes. Rights, station and questions come first, outside any transaction; after that,
 * reading the card standings, deleting, carrying forward, rebuilding the sums and logging form one
 * unit whose order matters.
 */
#include "maintenance/initialisation.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/archive_sums.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "members/card_ledger.h"

namespace qarvo {

namespace {

// One SQL command with the values for its "?" marks, in order. The empty default lets a plain
// DELETE be written without parameters.
struct Statement {
    QString sql;
    Params params = {};
};

// What one tick box clears. The caption must match the one in InitialisationGroups character for
// character: a ticked caption with no entry here is passed over without an error and is not named
// in the log row.
struct ClearingBox {
    QString caption;
    std::vector<Statement> statements;
};

// In the order they run; boxes of the stock group, printers and suppliers clear nothing.
const std::vector<ClearingBox>& clearingBoxes() {
    const auto q = [](const char* sql, Params params = {}) { return Statement{QString::fromUtf8(sql), std::move(params)}; };
    // The "<> ?" filters keep the rows the program relies on, such as the user Admin. A row whose
    // filtered column is NULL stays too, since the comparison is then not true. For xmlb both
    // conditions must hold before a row goes: one with Parent "XMFL" survives whatever its kinid,
    // and so does the row with kinid "XYL".
    static const std::vector<ClearingBox> boxes = {
        {QStringLiteral("项目销售明细"), {q("DELETE FROM Lbxf"), q("DELETE FROM TLbxf")}},
        {QStringLiteral("付款方式明细"), {q("DELETE FROM Fkmx")}},
        {QStringLiteral("结帐单"), {q("DELETE FROM Jzzd"), q("DELETE FROM JzBFH"), q("DELETE FROM BFXf")}},
        {QStringLiteral("服务提成"), {q("DELETE FROM Ygtcmx"), q("DELETE FROM Card_Tcmx"), q("DELETE FROM Ygtchz"),
                                   q("DELETE FROM JSxf"), q("DELETE FROM TJSxf")}},
        {QStringLiteral("交班历史"), {q("DELETE FROM hbgl")}},
        {QStringLiteral("会员充值单"), {q("DELETE FROM hycz")}},
        {QStringLiteral("积分明细"), {q("DELETE FROM jfmx")}},
        {QStringLiteral("会员积分"), {q("UPDATE hy SET dqjf = 0")}},
        {QStringLiteral("会员卡余额"), {q("UPDATE hy SET czje = 0")}},
        {QStringLiteral("部门资料"), {q("DELETE FROM bmgl WHERE partSys <> ?", {true})}},
        {QStringLiteral("客房资料"), {q("DELETE FROM BFh"), q("DELETE FROM JzBFh"), q("DELETE FROM TBFXf")}},
        {QStringLiteral("项目分类资料"), {q("DELETE FROM xmlb WHERE kinid <> ? AND Parent <> ?", {QStringLiteral("XYL"), QStringLiteral("XMFL")})}},
        {QStringLiteral("项目资料"), {q("DELETE FROM Xfxm")}},
        {QStringLiteral("员工资料"), {q("DELETE FROM ygzl"), q("DELETE FROM ygzl_pic")}},
        {QStringLiteral("服务提成方案"), {q("DELETE FROM Ygtcfa")}},
        {QStringLiteral("用户资料"), {q("DELETE FROM Users WHERE user_bh <> ?", {QStringLiteral("Admin")}),
                                   q("DELETE FROM UserQx WHERE Usercode <> ?", {QStringLiteral("Admin")})}},
        {QStringLiteral("收银点资料"), {q("DELETE FROM Syd WHERE sydmr <> ?", {true})}},
        {QStringLiteral("付款方式资料"), {q("DELETE FROM Fkfs WHERE Status <> ?", {true})}},
        {QStringLiteral("说明资料"), {q("DELETE FROM bzsm")}},
        {QStringLiteral("区域"), {q("DELETE FROM Area WHERE xtmr <> ?", {true})}},
        {QStringLiteral("折扣方案"), {q("DELETE FROM zkmx")}},  // the scheme lines; the schemes stay
        {QStringLiteral("会员基础资料"), {q("DELETE FROM hy"), q("DELETE FROM HyFinger")}},
    };
    return boxes;
}

}  // namespace

// Built once, so the returned reference stays valid. The order here is for the screen alone:
// "折扣方案" stands before "区域" here but is cleared after it.
const std::vector<InitialisationGroup>& InitialisationGroups() {
    static const std::vector<InitialisationGroup> groups = {
        {QStringLiteral("营业情况"), {QStringLiteral("项目销售明细"), QStringLiteral("付款方式明细"), QStringLiteral("结帐单"),
                                  QStringLiteral("服务提成"), QStringLiteral("交班历史")}},
        {QStringLiteral("进销存数据"), {QStringLiteral("进货单"), QStringLiteral("退货单"), QStringLiteral("盘点单"), QStringLiteral("消耗单"),
                                    QStringLiteral("调拨单"), QStringLiteral("应收应付单"), QStringLiteral("当前库存清零")}},
        {QStringLiteral("会员情况"), {QStringLiteral("会员充值单"), QStringLiteral("会员积分"), QStringLiteral("会员卡余额"),
                                  QStringLiteral("积分明细")}},
        {QStringLiteral("基础资料"), {QStringLiteral("部门资料"), QStringLiteral("客房资料"), QStringLiteral("项目分类资料"),
                                  QStringLiteral("项目资料"), QStringLiteral("员工资料"), QStringLiteral("用户资料"),
                                  QStringLiteral("收银点资料"), QStringLiteral("付款方式资料"), QStringLiteral("说明资料"),
                                  QStringLiteral("打印机设置资料"), QStringLiteral("供货商资料"), QStringLiteral("会员基础资料"),
                                  QStringLiteral("折扣方案"), QStringLiteral("区域"), QStringLiteral("服务提成方案")}},
    };
    return groups;
}

OpResult InitialiseSystem(Database& db, const Session& session, const QSet<QString>& ticked, Prompter& prompter,
                          const BackupRoutine& backup) {
    if (const OpResult allowed = RequirePermission(session, QStringLiteral("xtcsh")); !allowed)
        return allowed;
    // A second, separate condition: a user with the right is still turned away at a station
    // without the flag.
    if (!session.workstation.mayInitialise)
        return OpResult::failure(kNoRightText);
    QString log;
    try {
        // Made before the first question, so a database that cannot be reached fails here and
        // nobody is asked in vain. The time logged is therefore the start, not the moment of
        // deletion. Operator 001 at station 02 gives "001于<time>;收银点02清理 ".
        log = session.operatorNo + QStringLiteral("于") + ServerTime(db).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
              QStringLiteral(";收银点") + session.workstation.stationCode + QStringLiteral("清理 ");
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("InitialiseSystem"), e);
        return OpResult::failure(QStringLiteral("初始化失败！"));
    }
    if (!prompter.question(QStringLiteral("此操作将会删除勾选项的对应数据，建议你备份后再进行此操作，是否继续？")))
        return OpResult::success();
    // The order of the conditions carries the logic. "No" to the backup skips the rest and goes
    // on; "yes" runs it, and only a false result leads to the question whether to go on without a
    // copy.
    if (prompter.question(QStringLiteral("点[是]将会进行备份数据,[否]将退出备份操作，请确认！")) && !backup() &&
        !prompter.question(QStringLiteral("备份失败，是否继续")))
        return OpResult::success();
    if (!prompter.question(QStringLiteral("本次确认后选择项的数据将会被清除，可能该数据清理后将无法恢复，是否继续？")))
        return OpResult::success();
    try {
        // The body may run more than once, so it changes nothing outside the database and works on
        // its own copy of the log text.
        RunWriteTransaction(db, [&] {
            // Has to be read before the first delete: WriteCarriedForward needs the standings as
            // they were, and the boxes below can empty hy and hycz.
            const CardStandings cards = ReadCardStandings(db);
            // Whole tables go at once: the archive sums are rebuilt after, not kept row by row.
            DropArchiveSumTriggers(db);
            QString entry = log;  // a run again starts the log text afresh
            for (const ClearingBox& box : clearingBoxes()) {
                if (!ticked.contains(box.caption))
                    continue;
                // Captions are joined without a separator in clearing order, not ticking order:
                // "区域" and "折扣方案" end the text as "清理 区域折扣方案". With nothing ticked the row is
                // still written, naming no box.
                entry += box.caption;
                for (const Statement& statement : box.statements)
                    db.exec(statement.sql, statement.params);
            }
            // Comes after the deletes, which could otherwise remove what it writes, and before the
            // rebuild, so that the sums are made from the final rows.
            WriteCarriedForward(db, cards, {session.operatorNo, session.workstation.stationCode});
            CreateArchiveSums(db);
            RebuildArchiveSums(db);
            // Inside the transaction, so the log row and the deletions stand or fall together.
            WriteLog(db, session.operatorNo, entry, QStringLiteral("SC"));
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("InitialiseSystem"), e);
        return OpResult::failure(QStringLiteral("初始化失败！"));
    }
    return OpResult::success(QStringLiteral("初始化成功！"));
}

}  // namespace qarvo
