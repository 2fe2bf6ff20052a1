/*
 * Maintains VIP levels and non-card discount schemes, which share the table zkfs and are told
 * apart by djLb, along with their item lines in zkmx. The window reads headers and lines, checks a
 * tree selection with the Check functions and then calls a change function, which tests the
 * operator's right before anything else. Header changes run in a refusable write: a returned value
 * refuses the change, nullopt lets it stand. Expected refusals come back as results instead of
 * exceptions, with an empty message when there is nothing to show.
 */
#include "members/vip_levels.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"

#include <QTime>

namespace qarvo {

namespace {

const QString kVipSystemDefaultText = QStringLiteral("系统默认不允许修改或删除！");
const QString kLevelHasLinesText = QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！");
const QString kUsedByMembersText = QStringLiteral("该等级已有会员使用，不能删除！");
const QString kCodeExistsText = QStringLiteral("编码已经存在！");
const QString kNameExistsText = QStringLiteral("等级名称已经存在！");

// Any text other than VIP, in whatever case, counts as an ordinary scheme, an empty one included.
DiscountKind vipKindOf(const QString& code) {
    return code.compare(QLatin1String("VIP"), Qt::CaseInsensitive) == 0 ? DiscountKind::Vip : DiscountKind::Normal;
}

// Reads the columns of both kinds from the one table. Saving a level does not set the checkout
// flags and dates, and saving a scheme does not set ZkUse, so look at the kind before relying on
// them.
DiscountHeader levelFromRow(const Row& row) {
    DiscountHeader h;
    h.kind = vipKindOf(row.text(QStringLiteral("djLb")));
    h.code = row.text(QStringLiteral("zkfsbm"));
    h.name = row.text(QStringLiteral("zkfsmc"));
    h.ratio = row.number(QStringLiteral("zkbl"));
    h.forcesRatio = row.flag(QStringLiteral("ZkUse"));
    h.showAtCheckout = row.flag(QStringLiteral("jzxz"));
    h.checkoutDefault = row.flag(QStringLiteral("jzmr"));
    h.validFrom = row.dateTime(QStringLiteral("zkBeg")).date();
    h.validTo = row.dateTime(QStringLiteral("zkend")).date();
    return h;
}

// A missing date is stored as NULL; a valid one is stored as midnight at the start of that day.
QVariant dateParam(const QDate& date) {
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

// Lines of levels and of schemes sit in the same table under the header's code, so this serves
// both kinds.
bool levelHasLines(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM zkmx WHERE zklbbm = ?"), {code});
}

bool hasMembers(Database& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM hy WHERE hydj = ?"), {code});
}

// The refusal of deleting |code|, if any: lines first, as the window always said, then members.
std::optional<QString> deletionBlocker(Database& db, DiscountKind kind, const QString& code) {
    if (levelHasLines(db, code))
        return kLevelHasLinesText;
    // Members of a deleted level would drop out of every list and be refused at checkout.
    if (kind == DiscountKind::Vip && hasMembers(db, code))
        return kUsedByMembersText;
    return std::nullopt;
}

// The input as it may be stored: code and name trimmed, ratio parsed. For a scheme the ratio is
// not looked at and stays 1.
struct CheckedInput {
    QString code;
    QString name;
    double ratio = 1;
};

// The checks of the entry dialog that need no database, in the dialog's order.
std::optional<HeaderSaveResult> checkInput(DiscountKind kind, const HeaderInput& input, CheckedInput& out) {
    // Returns the first refusal with the field to correct, or nullopt when the input is good;
    // |out| is to be used only in the latter case.
    const bool level = kind == DiscountKind::Vip;
    out.code = input.code.trimmed();
    out.name = input.name.trimmed();
    if (out.code.isEmpty())
        return HeaderSaveResult{OpResult::failure(level ? QStringLiteral("编码不能为空！") : QStringLiteral("折扣方案编码不能为空！")),
                                HeaderField::Code};
    if (out.name.isEmpty())
        return HeaderSaveResult{
            OpResult::failure(level ? QStringLiteral("等级名称不能为空！") : QStringLiteral("折扣方案名称不能为空！")),
            HeaderField::Name};
    if (level) {
        bool ok = false;
        out.ratio = input.ratioText.trimmed().toDouble(&ok);
        if (!ok)
            return HeaderSaveResult{OpResult::failure(QStringLiteral("储值折扣有误！")), HeaderField::Ratio};
        // A ratio of 0 would credit nothing at recharge; a negative one would take money off the card.
        if (out.ratio <= 0)
            return HeaderSaveResult{OpResult::failure(QStringLiteral("储值比率必须大于0！")), HeaderField::Ratio};
    }
    return std::nullopt;
}

}  // namespace

// The value stored in djLb; vipKindOf() must keep reading it back to the same kind.
QString DiscountKindCode(DiscountKind kind) {
    return kind == DiscountKind::Vip ? QStringLiteral("VIP") : QStringLiteral("NORMAL");
}

// Leaves out headers that are not visible and sorts by code, which is the order the caller
// receives.
std::vector<DiscountHeader> LoadDiscountHeaders(Database& db, DiscountKind kind) {
    std::vector<DiscountHeader> headers;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM zkfs WHERE Visible = 1 AND djLb = ? ORDER BY zkfsbm"),
                                   {DiscountKindCode(kind)}))
        headers.push_back(levelFromRow(row));
    return headers;
}

// Looks up by code alone, without regard to kind or visibility; nullopt means there is no such
// header.
std::optional<DiscountHeader> LoadDiscountHeader(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM zkfs WHERE zkfsbm = ?"), {code});
    if (!row)
        return std::nullopt;
    return levelFromRow(*row);
}

QString DiscountTreeCaption(const DiscountHeader& h) {
    // A level has no period to show, and a scheme without a start date gets its bare name.
    // Otherwise the period follows in brackets, as name[yy-MM-dd至yy-MM-dd].
    if (h.kind == DiscountKind::Vip || !h.validFrom.isValid())
        return h.name;
    const QString format = QStringLiteral("yy-MM-dd");
    return h.name + QStringLiteral("[") + h.validFrom.toString(format) + QStringLiteral("至") + h.validTo.toString(format) +
           QStringLiteral("]");
}

std::vector<DiscountLine> LoadDiscountLines(Database& db, DiscountKind kind, const HeaderSelection& selection) {
    // A line appears only if its item and that item's category both exist. The subquery keeps
    // levels and schemes apart, because zkmx itself does not record the kind.
    QString sql = QStringLiteral(
        "SELECT zkmx.zkmxcode, zkmx.xmbl, zkmx.xmhyj, zkmx.xmdzzt, xfxm.Xmbm, xfxm.xmmc, xfxm.xmxsj, xmlb.kindname "
        "FROM zkmx, xfxm, xmlb WHERE xfxm.Xmbm = zkmx.xmcode AND xmlb.kinid = xfxm.xmlb "
        "AND zkmx.zklbbm IN (SELECT zkfsbm FROM zkfs WHERE djLb = ?)");
    Params params{DiscountKindCode(kind)};
    // Only a selected header narrows the list; with the root or nothing selected, the lines of all
    // headers of this kind are loaded, grouped by header code.
    if (selection.pick == HeaderSelection::Header) {
        sql += QStringLiteral(" AND zkmx.zklbbm = ?");
        params << selection.code;
    }
    sql += QStringLiteral(" ORDER BY zkmx.zklbbm, xfxm.Xmbm");
    std::vector<DiscountLine> lines;
    for (const Row& row : db.query(sql, params)) {
        lines.push_back({row.integer(QStringLiteral("zkmxcode")), row.number(QStringLiteral("xmbl")),
                         row.number(QStringLiteral("xmhyj")), row.text(QStringLiteral("xmdzzt")),
                         row.text(QStringLiteral("Xmbm")), row.text(QStringLiteral("xmmc")),
                         row.number(QStringLiteral("xmxsj")), row.text(QStringLiteral("kindname"))});
    }
    return lines;
}

QString SuggestDiscountCode(Database& db) {
    // This is a proposal for the code field and reserves nothing: another workstation may take the
    // code first, so saving checks it again. If no number can be had the field simply starts
    // empty.
    try {
        return NextCode(db, QStringLiteral("zkfsbm"), QStringLiteral("zkfs"), QString(), QStringLiteral("0000"));
    } catch (const std::exception&) {
        return {};
    }
}

HeaderSaveResult SaveDiscountHeader(Database& db, const Session& session, DiscountKind kind, HeaderEntryMode mode,
                                    const HeaderInput& input) {
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return {right};
    // Input is checked before the write begins, so a plain typing mistake never takes a lock.
    CheckedInput in;
    if (auto refused = checkInput(kind, input, in))
        return *refused;
    const bool level = kind == DiscountKind::Vip;
    const bool adding = mode == HeaderEntryMode::Add;
    const QString codeSql = QStringLiteral("SELECT 1 FROM zkfs WHERE zkfsbm = ?");
    try {
        const auto refusal = RunRefusableWrite<HeaderSaveResult>(db, [&]() -> std::optional<HeaderSaveResult> {
            if (adding) {
                // The lock precedes the two checks, so another add taking the same lock cannot
                // slip in between check and insert. Editing skips them, since the row's own code
                // would always be found.
                LockNumbering(db, QStringLiteral("zkfs"));
                if (db.exists(codeSql, {in.code}))
                    return HeaderSaveResult{OpResult::failure(kCodeExistsText), HeaderField::Code};
                if (db.exists(QStringLiteral("SELECT 1 FROM zkfs WHERE zkfsmc = ?"), {in.name}))
                    return HeaderSaveResult{OpResult::failure(kNameExistsText), HeaderField::Name};
            }
            // Only schemes have a period. Start and end may be the same day, which gives a scheme
            // valid for one day.
            if (!level && input.validTo < input.validFrom)
                return HeaderSaveResult{OpResult::failure(QStringLiteral("不是合法的有效期！")), HeaderField::ValidTo};
            int written = 0;
            if (level) {
                // The code comes last because it fills the final placeholder in both statements:
                // the last inserted column and the WHERE of the update. A new column has to go
                // into both statements and this list at the same position, ahead of the code.
                const Params params{in.name, in.ratio, DiscountKindCode(kind), 1, input.forcesRatio, in.code};
                written = adding ? db.exec(QStringLiteral("INSERT INTO zkfs (zkfsmc, zkbl, djLb, Visible, ZkUse, zkfsbm) "
                                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                                           params)
                                 : db.exec(QStringLiteral("UPDATE zkfs SET zkfsmc = ?, zkbl = ?, djLb = ?, Visible = ?, ZkUse = ? "
                                                          "WHERE zkfsbm = ?"),
                                           params);
            } else {
                // A scheme has no ratio of its own and is stored with 1. As with levels, the code
                // stays last so that one list fits both statements.
                const Params params{in.name, 1, DiscountKindCode(kind), 1, input.showAtCheckout, input.checkoutDefault,
                                    dateParam(input.validFrom), dateParam(input.validTo), in.code};
                written = adding ? db.exec(QStringLiteral("INSERT INTO zkfs (zkfsmc, zkbl, djLb, Visible, jzxz, jzmr, zkBeg, zkend, "
                                                          "zkfsbm) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                           params)
                                 : db.exec(QStringLiteral("UPDATE zkfs SET zkfsmc = ?, zkbl = ?, djLb = ?, Visible = ?, jzxz = ?, "
                                                          "jzmr = ?, zkBeg = ?, zkend = ? WHERE zkfsbm = ?"),
                                           params);
            }
            if (written == 0)
                return HeaderSaveResult{OpResult::failure(kOperationFailedText)};  // deleted by another workstation meanwhile
            // Only levels are logged, with the ratio as it was typed. The entry is written inside
            // the same write as the row, so a failure in logging also fails the save.
            if (level)
                WriteLog(db, session.operatorNo,
                         (adding ? QStringLiteral("新增") : QStringLiteral("更新为")) + in.name + QStringLiteral("比例") +
                             input.ratioText.trimmed(),
                         QStringLiteral("XGSC"));
            return std::nullopt;
        });
        // A refusal raised inside the write already names its message and field, so it is passed
        // on unchanged.
        if (refusal)
            return *refusal;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("SaveDiscountHeader"), e);
        // An insert can fail because the code has come into being despite the check. Looking again
        // after the failure turns that case into the clear "already exists" answer, with the focus
        // on the code, instead of a general failure.
        if (adding && db.existsAfterFailure(codeSql, {in.code}))
            return {OpResult::failure(kCodeExistsText), HeaderField::Code};
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

// Needs no database: whether the header still exists is found out when it is saved, by the number
// of rows changed.
OpResult CheckModifyDiscountHeader(DiscountKind kind, const HeaderSelection& selection) {
    switch (selection.pick) {
    case HeaderSelection::Nothing:
        return OpResult::failure(kind == DiscountKind::Vip ? QStringLiteral("请选择要修改的Vip等级")
                                                           : QStringLiteral("请选择要修改折扣方案名称"));
    case HeaderSelection::Root: return OpResult::failure(kVipSystemDefaultText);
    case HeaderSelection::Header: return OpResult::success();
    }
    // Reached only if the pick is none of the three cases above; the switch has no default, so a
    // compiler can warn when a new case is left out.
    return OpResult::failure(kOperationFailedText);
}

OpResult CheckEditDiscountLines(DiscountKind kind, const HeaderSelection& selection, int headerCount) {
    // Unlike modifying a header, the root is accepted here, provided there is at least one header.
    if (headerCount == 0 || selection.pick == HeaderSelection::Nothing)
        return OpResult::failure(kind == DiscountKind::Vip ? QStringLiteral("请在左边选择要设置的Vip等级！")
                                                           : QStringLiteral("请在左边选择要设置的折扣方案！"));
    return OpResult::success();
}

OpResult RenameDiscountHeader(Database& db, const Session& session, const HeaderSelection& selection,
                              const QString& newName) {
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return right;
    if (selection.pick != HeaderSelection::Header)
        return OpResult::failure(kVipSystemDefaultText);
    const QString name = newName.trimmed();
    // Clearing the name in the tree is treated as giving up: the change fails, but without a
    // message.
    if (name.isEmpty())
        return OpResult::failure({});
    // Compared after trimming, so adding only blanks around the name causes neither an update nor
    // a log entry.
    if (name == selection.name)
        return OpResult::success();
    try {
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // No row changed means that the code no longer exists, for instance because another
            // workstation deleted it while the tree was open.
            if (db.exec(QStringLiteral("UPDATE zkfs SET zkfsmc = ? WHERE zkfsbm = ?"), {name, selection.code}) == 0)
                return OpResult::failure(kOperationFailedText);
            // The old name comes from the selection, that is from the tree as last loaded, and not
            // from the row just updated.
            WriteLog(db, session.operatorNo, QStringLiteral("修改") + selection.name + QStringLiteral(" 为 ") + name,
                     QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RenameDiscountHeader"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeleteDiscountHeader(Database& db, const Session& session, Prompter& prompter, DiscountKind kind,
                              const HeaderSelection& selection) {
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return right;
    // The root is only the top of the tree and has no row of its own, so it is refused before its
    // code could be used.
    if (selection.pick == HeaderSelection::Root)
        return OpResult::failure(kVipSystemDefaultText);
    if (selection.pick == HeaderSelection::Nothing)
        return OpResult::failure(kOperationFailedText);
    try {
        // Checked before the question so that the operator is not asked to confirm a deletion that
        // cannot happen.
        if (const auto blocker = deletionBlocker(db, kind, selection.code))
            return OpResult::failure(*blocker);
        // A "no" comes back as a failure with an empty message, so the caller knows that nothing
        // was deleted but has nothing to show.
        if (!MsgBox(prompter, QStringLiteral("真的要删除 ") + selection.name + QStringLiteral(" 吗？"), 1))
            return OpResult::failure({});
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // A line or a member may have been added while the question was open.
            if (const auto blocker = deletionBlocker(db, kind, selection.code))
                return OpResult::failure(*blocker);
            // If the header is already gone, this is reported as a failure and no log entry is
            // written for it.
            if (db.exec(QStringLiteral("DELETE FROM zkfs WHERE zkfsbm = ?"), {selection.code}) == 0)
                return OpResult::failure(kOperationFailedText);
            WriteLog(db, session.operatorNo, QStringLiteral("删除") + selection.name, QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteDiscountHeader"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult DeleteDiscountLine(Database& db, const Session& session, Prompter& prompter, std::optional<qint64> lineCode) {
    if (OpResult right = RequirePermission(session, kDiscountSetupRight); !right)
        return right;
    // An empty code means that no line is selected in the list.
    if (!lineCode)
        return OpResult::failure(kNoRowText);
    if (!MsgBox(prompter, QStringLiteral("删除可能会造成部分数据的丢失,真的要删除吗？"), 1))
        return OpResult::failure({});
    try {
        // A single statement, so it needs no refusable write around it. Zero rows means the line
        // had already been removed, which is reported as a failure so that the caller does not
        // take it for its own deletion.
        if (db.exec(QStringLiteral("DELETE FROM zkmx WHERE zkmxcode = ?"), {*lineCode}) == 0)
            return OpResult::failure(kOperationFailedText);
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteDiscountLine"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
