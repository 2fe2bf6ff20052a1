#include "billing/checkout.h"

#include "admin/parameters.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/write_transaction.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"

namespace qarvo {

namespace {

BillLine lineFromRow(const Row& row) {
    BillLine line;
    line.rowKey = row.integer(QStringLiteral("row_key"));
    line.number = row.text(QStringLiteral("Pkid"));
    line.room = row.text(QStringLiteral("fth"));
    line.itemCode = row.text(QStringLiteral("xmbm"));
    line.listPrice = row.money(QStringLiteral("xsdj"));
    line.rate = row.isNull(QStringLiteral("dzbl")) ? 1.0 : row.number(QStringLiteral("dzbl"));
    line.price = row.number(QStringLiteral("dqdj"));
    line.quantity = row.number(QStringLiteral("xssl"));
    line.amount = row.money(QStringLiteral("xfje"));
    line.complimentary = row.text(QStringLiteral("xfzs"));
    line.discountable = row.flag(QStringLiteral("xmzk"));
    line.itemName = row.text(QStringLiteral("xmmc"));
    line.itemInitials = row.text(QStringLiteral("jp"));
    line.unit = row.text(QStringLiteral("xsdw"));
    line.ticket = row.text(QStringLiteral("sjdh"));
    line.operatorNo = row.text(QStringLiteral("Users"));
    line.sourceRoom = row.text(QStringLiteral("zdsp"));
    line.technicians = row.text(QStringLiteral("jsgh"));
    line.attendant = row.text(QStringLiteral("fwygh"));
    line.bookedAt = row.dateTime(QStringLiteral("xfsj"));
    line.extra = row.flag(QStringLiteral("xfjb"));
    line.requested = row.flag(QStringLiteral("xfdz"));
    line.rotation = row.flag(QStringLiteral("xflz"));
    line.bought = row.flag(QStringLiteral("xfmz"));
    line.gift = row.flag(QStringLiteral("xmzs"));
    return line;
}

struct FoundRoom {
    QString code;
    QString group;
};

}  // namespace

QString CheckoutState::relatedRoomsText() const {
    QString text;
    for (const RelatedRoom& r : rooms)
        text += QLatin1Char('|') + r.code + QLatin1Char('|');
    return text;
}

AmountRounding ReadAmountRounding(Database& db) {
    const ParameterRow row = ReadParameter(db, QStringLiteral("JZYSJE"));
    AmountRounding rounding;
    if (row.present && !row.text2.trimmed().isEmpty())
        rounding.precision = row.text2.trimmed();
    rounding.mode = row.text.trimmed();
    return rounding;
}

CheckoutState OpenCheckout(Database& db, const Session& session, const QString& room) {
    CheckoutState state;
    state.room = room.trimmed();
    state.group = state.room;
    state.rounding = ReadAmountRounding(db);
    if (const auto row = db.queryOne(QStringLiteral("SELECT BF_zsp, Bf_Remark, BF_ktr, BF_Start FROM BFH "
                                                    "WHERE BF_bm = ? AND BF_syd = ?"),
                                     {state.room, session.workstation.areaCode})) {
        if (!row->text(QStringLiteral("BF_zsp")).isEmpty())
            state.group = row->text(QStringLiteral("BF_zsp"));
        state.openingRemark = row->text(QStringLiteral("Bf_Remark"));
        state.openedBy = row->text(QStringLiteral("BF_ktr"));
        state.openedAt = row->dateTime(QStringLiteral("BF_Start"));
    }
    return state;
}

void RecomputeBill(Database& db, const Session& session, CheckoutState& state, const DiscountChoice& choice) {
    state.rooms.clear();
    for (const Row& row : db.query(QStringLiteral("SELECT b.BF_bm, t.BFrs, t.BFFwGh, t.KFsj, t.BFBZ FROM BFH b "
                                                  "JOIN TBFXf t ON t.BFbm = b.BF_bm "
                                                  "WHERE b.BF_zsp = ? AND b.BF_syd = ? ORDER BY b.BF_bm"),
                                   {state.group, session.workstation.areaCode})) {
        RelatedRoom r;
        r.code = row.text(QStringLiteral("BF_bm"));
        r.persons = static_cast<int>(row.integer(QStringLiteral("BFrs")));
        r.attendant = row.text(QStringLiteral("BFFwGh"));
        r.openedAt = row.dateTime(QStringLiteral("KFsj"));
        r.remark = row.text(QStringLiteral("BFBZ"));
        state.rooms.push_back(r);
    }
    state.lines.clear();
    for (const Row& row : db.query(QStringLiteral("SELECT t.*, x.xmzk FROM Tlbxf t LEFT JOIN Xfxm x ON x.Xmbm = t.xmbm "
                                                  "WHERE t.xfhb = ? ORDER BY t.fth, t.xfsj, t.row_key"),
                                   {state.group}))
        state.lines.push_back(lineFromRow(row));
    ApplyDiscount(state.lines, choice);
    state.totals = ComputeTotals(state.lines, state.rounding);
}

OpResult AddRoomToCheckout(Database& db, const Session& session, Prompter& prompter, const QString& group,
                           const QString& typed) {
    const QString text = typed.trimmed();
    const QString pattern = Dialect::containsPattern(text);
    const Dialect& d = db.dialect();
    const auto found = text.isEmpty() ? std::nullopt
                                      : db.queryOne(QStringLiteral("SELECT BF_bm, BF_zsp FROM BFH WHERE BF_Status = ? AND BF_syd = ? AND (") +
                                                        d.likeNoCase(QStringLiteral("BF_bm")) + QStringLiteral(" OR ") +
                                                        d.likeNoCase(QStringLiteral("BF_Key")) + QStringLiteral(" OR ") +
                                                        d.likeNoCase(QStringLiteral("bf_mc")) +
                                                        QStringLiteral(") ORDER BY CASE WHEN BF_bm = ? THEN 0 ELSE 1 END, BF_bm") +
                                                        d.limit(1),
                                                    {kRoomOccupied, session.workstation.areaCode, pattern, pattern, pattern, text});
    if (!found)
        return OpResult::failure(QStringLiteral("该房间不存在或没有发出！"));
    const FoundRoom room{found->text(QStringLiteral("BF_bm")), found->text(QStringLiteral("BF_zsp"))};
    if (room.group == group)
        return OpResult::failure(QStringLiteral("该房间已经在合并区！"));
    // A partial match may not be the room the cashier meant.
    if (room.code != text && !prompter.question(QStringLiteral("找到房间") + room.code + QStringLiteral("，是否加入结账？")))
        return OpResult::failure(QString());
    const int heads = db.scalar(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_Status = ? AND BF_syd = ? AND BF_zsp = ?"),
                                {kRoomOccupied, session.workstation.areaCode, room.code})
                          .toInt();
    QString from = room.code;
    if (heads != 1) {
        if (!prompter.question(QStringLiteral("该房间已合并,如继续该房间的组也将被合并？")))
            return OpResult::failure(QString());
        from = heads == 0 ? room.group : room.code;
    }
    try {
        RunWriteTransaction(db, [&] {
            MoveGroup(db, from, group);
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("AddRoomToCheckout"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
