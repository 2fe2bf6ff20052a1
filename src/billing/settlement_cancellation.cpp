#include "billing/settlement_cancellation.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "billing/agreements.h"
#include "billing/settlement.h"
#include "consumption/consumption_lines.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/money.h"
#include "data/operation_log.h"
#include "data/schema_tables.h"
#include "data/server_time.h"
#include "data/shift_lock.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "frontdesk/room_board.h"
#include "members/card_ledger.h"

#include <map>
#include <optional>
#include <stdexcept>

namespace qarvo {

namespace {

// A refusal found under the bill's lock, with the operator's message.
class CancellationRefused : public std::runtime_error {
public:
    explicit CancellationRefused(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// A write that had to change exactly one row and did not: nothing of the cancellation may land.
class Unchanged : public std::runtime_error {
public:
    explicit Unchanged(const char* what) : std::runtime_error(what) {}
};

// Turns a wrong row count into an exception: 0 means the target row is gone, more than 1 that the
// condition matched too much.
void expectOne(int changed, const char* what) {
    if (changed != 1)
        throw Unchanged(what);
}

// A column's value in a copied row: an SQL expression and its bound values.
struct Replacement {
    // May hold ? placeholders; |params| must list their values in the same order.
    QString expression;
    Params params;
};

// Copies the rows of |from| matching |where| into |to|, every column but the identity key, with
// |replaced| columns computed instead of copied.
void copyRows(Database& db, const char* from, const char* to, const std::map<QString, Replacement>& replaced,
              const QString& where, const Params& whereParams) {
    QStringList columns, selected;
    Params params;
    // The target's column list drives the copy, so every column without a replacement must exist
    // in |from| under the same name. Leaving out the identity key lets the database number the new
    // rows, which is what makes copying a table into itself possible.
    for (const ColumnDef& c : findTable(to)->columns) {
        if (c.type == ColumnType::Identity)
            continue;
        const QString name = QString::fromUtf8(c.name);
        columns << name;
        const auto it = replaced.find(name);
        if (it == replaced.end()) {
            selected << name;
            continue;
        }
        selected << it->second.expression;
        // Values are gathered in column order, as their placeholders appear in the SELECT list;
        // those of the WHERE clause must follow at the end.
        params += it->second.params;
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
                .arg(QString::fromUtf8(to), columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")),
                     QString::fromUtf8(from), where),
            params + whereParams);
}

// Locks the bill's header, then checks it may still be cancelled; returns how many rooms it has.
int claimBill(Database& db, const QString& bill) {
    const auto header = db.queryOne(QStringLiteral("SELECT jbbc FROM Jzzd WHERE Zdh = ?") + db.dialect().forUpdate(), {bill});
    if (!header || header->text(QStringLiteral("jbbc")) != QLatin1String("*"))
        throw CancellationRefused(kNoBillToCancelText);
    // The bill's rooms are locked too (in room-code order), so a check-in of one of them waits.
    db.query(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm IN (SELECT BF_bm FROM JzBFH WHERE Bf_zdh = ?) "
                            "ORDER BY BF_bm") + db.dialect().forUpdate(),
             {bill});
    const auto rooms = db.query(QStringLiteral("SELECT j.BF_bm, b.BF_bm AS present, b.BF_Status FROM JzBFH j "
                                               "LEFT JOIN BFH b ON b.BF_bm = j.BF_bm WHERE j.Bf_zdh = ?"),
                                {bill});
    for (const Row& room : rooms)
        if (!room.isNull(QStringLiteral("present")) && room.integer(QStringLiteral("BF_Status")) == kRoomOccupied)
            throw CancellationRefused(kBillRoomsOccupiedText);
    if (rooms.empty())
        throw CancellationRefused(kBillRoomsMissingText);
    for (const Row& room : rooms)
        if (room.isNull(QStringLiteral("present")))
            throw CancellationRefused(kBillRoomsMissingText);
    return static_cast<int>(rooms.size());
}

// One statement for all rooms: a check-in racing this one wins or loses them all.
void restoreRooms(Database& db, const QString& bill, int rooms) {
    QStringList sets{QStringLiteral("BF_Status = ?")};
    Params params{static_cast<int>(kRoomOccupied)};
    for (const char* column : {"BF_zsp", "BF_ktr", "Bf_Remark", "BF_Start"}) {
        sets << QStringLiteral("%1 = (SELECT j.%1 FROM JzBFH j WHERE j.Bf_zdh = ? AND j.BF_bm = BFH.BF_bm)")
                    .arg(QString::fromLatin1(column));
        params << bill;
    }
    params << static_cast<int>(kRoomOccupied) << bill;
    const int changed = db.exec(QStringLiteral("UPDATE BFH SET %1 WHERE BF_Status <> ? AND BF_bm IN "
                                               "(SELECT BF_bm FROM JzBFH WHERE Bf_zdh = ?)")
                                    .arg(sets.join(QStringLiteral(", "))),
                                params);
    if (changed != rooms)
        throw CancellationRefused(kBillRoomsOccupiedText);
    db.exec(QStringLiteral("DELETE FROM JzBFH WHERE Bf_zdh = ?"), {bill});
}

void creditMembers(Database& db, Database& memberDb, const QString& bill) {
    // A member database shared by several shops holds other shops' bills of the same number: the
    // bill's points line is also the bill's member's, written at the bill's station.
    const auto header = db.queryOne(QStringLiteral("SELECT zdkhbh, jzd FROM Jzzd WHERE Zdh = ?"), {bill});
    const Params pointsOfBill{bill, header ? header->text(QStringLiteral("zdkhbh")) : QString(),
                              header ? header->text(QStringLiteral("jzd")) : QString()};
    const QString ofBill = QStringLiteral(" FROM JFmx WHERE jfzdh = ? AND Hyid = ? AND jfsyd = ?");
    for (const Row& points : memberDb.query(QStringLiteral("SELECT Hyid, zdjf") + ofBill, pointsOfBill))
        expectOne(memberDb.exec(QStringLiteral("UPDATE hy SET dqjf = COALESCE(dqjf, 0) - ? WHERE Id = ?"),
                                {points.number(QStringLiteral("zdjf")), points.text(QStringLiteral("Hyid"))}),
                  "the member who earned the points");
    memberDb.exec(QStringLiteral("DELETE") + ofBill, pointsOfBill);
    // Through the card ledger, as the debit was: a recharge made meanwhile stays, and the negated
    // payment line written below is the refund's history row.
    for (const Row& card : db.query(QStringLiteral("SELECT Fkkhbh, fkje FROM Fkmx WHERE fkZdh = ? AND fkmc = ?"), {bill, kCardMethod})) {
        BalanceChange refund;
        refund.memberId = card.text(QStringLiteral("Fkkhbh"));
        refund.amount = card.money(QStringLiteral("fkje"));
        refund.paymentRefund = true;
        if (ChangeCardBalance(memberDb, refund) != BalanceOutcome::Applied)
            throw Unchanged("the member who paid by card");
    }
}

// The lines go back as booked: list price at rate 1; complimentary ones stay free.
void restoreLines(Database& db, const QString& bill) {
    // Copied while lbxf still holds just the settled lines; after the reversal below, the negative
    // twins would come back as pending lines too. The copies keep the bill number in JZdh, which
    // is how the loop finds them.
    copyRows(db, "lbxf", "Tlbxf", {}, QStringLiteral("JZdh = ?"), {bill});
    for (const Row& line : db.query(QStringLiteral("SELECT row_key, xsdj, xssl, xfzs FROM Tlbxf WHERE JZdh = ?"), {bill})) {
        const bool free = line.text(QStringLiteral("xfzs")) == kComplimentaryMark;
        const Money price = line.money(QStringLiteral("xsdj"));
        // A charged line with xsdj 100 and xssl 2 gets dqdj 100 and xfje 200, whatever rate it was
        // settled at. A complimentary line has only its rate reset, so its copied price and amount
        // stand.
        if (free)
            db.exec(QStringLiteral("UPDATE Tlbxf SET dzbl = 1 WHERE row_key = ?"), {line.integer(QStringLiteral("row_key"))});
        else
            db.exec(QStringLiteral("UPDATE Tlbxf SET dzbl = 1, dqdj = ?, xfje = ? WHERE row_key = ?"),
                    {price.toDouble(), price.times(line.number(QStringLiteral("xssl"))).toDouble(),
                     line.integer(QStringLiteral("row_key"))});
    }
    // A line of quantity 2 and amount 160 gains a twin of -2 and -160; the original stays readable
    // and the pair sums to zero.
    copyRows(db, "lbxf", "lbxf", {{QStringLiteral("xssl"), {QStringLiteral("0 - xssl"), {}}},
                                  {QStringLiteral("xfje"), {QStringLiteral("0 - xfje"), {}}}},
             QStringLiteral("JZdh = ?"), {bill});
}

// A payment of 50 gains a twin of -50, booked to the operator and station that cancel, not those
// that settled. The payment method is copied unchanged, so totals per method cancel out as well.
void negatePayments(Database& db, const Session& session, const QString& bill, const QString& stamp) {
    copyRows(db, "Fkmx", "Fkmx",
             {{QStringLiteral("fkje"), {QStringLiteral("0 - fkje"), {}}},
              {QStringLiteral("fkcode"), {QStringLiteral("?"), {stamp + QStringLiteral("撤单")}}},
              {QStringLiteral("Users"), {QStringLiteral("?"), {session.operatorNo}}},
              {QStringLiteral("syd"), {QStringLiteral("?"), {session.workstation.stationCode}}}},
             QStringLiteral("fkZdh = ?"), {bill});
}

// The header row stays and its jbbc is untouched, so it is the deleted JzBFH rows, not the header,
// that make claimBill refuse a second cancellation.
void zeroHeader(Database& db, const QString& bill, const QString& note) {
    expectOne(db.exec(QStringLiteral("UPDATE Jzzd SET xfje = 0, yhje = 0, zsje = 0, mlje = 0, ysje = 0, ssje = 0, syje = 0, "
                                     "mdje = 0, lqje = 0, yjje = 0, djq = 0, xgms = ? WHERE Zdh = ?"),
                      {note, bill}),
              "the bill header");
}

// Unlike the consumption lines, these rows move back instead of being reversed. Each copy must
// precede its delete, which removes the source rows.
void restorePendingRecords(Database& db, const QString& bill) {
    copyRows(db, "JSxf", "TJSxf", {}, QStringLiteral("zdh = ?"), {bill});
    db.exec(QStringLiteral("DELETE FROM JSxf WHERE zdh = ?"), {bill});
    copyRows(db, "BFXf", "TBFXf", {}, QStringLiteral("BFzdh = ?"), {bill});
    db.exec(QStringLiteral("DELETE FROM BFXf WHERE BFzdh = ?"), {bill});
}

}  // namespace

OpResult CancelSettlement(Database& db, const Session& session, const QString& billNumber, Database* memberDb) {
    if (const OpResult right = RequirePermission(session, kCancelSettlementRight); !right)
        return right;
    const QString bill = billNumber.trimmed();
    if (bill.isEmpty())
        return OpResult::failure(kNoBillToCancelText);
    Database& members = memberDb ? *memberDb : MemberDatabase(db, session);
    try {
        OperationToken token(QStringLiteral("撤单"));
        RunTwoDatabaseWrite(
            db, members, {session.workstation.stationCode, QStringLiteral("cancel")}, [&] {
            TakeShiftLockShared(db);
            const int rooms = claimBill(db, bill);
            PauseAfterLock("CancelSettlement");
            const QString stamp = ServerTime(db).toString(QStringLiteral("yy-MM-dd HH:mm:ss"));
            const QString note = session.operatorNo + QStringLiteral("在收银点") + session.workstation.stationCode +
                                 QStringLiteral("时间") + stamp + QStringLiteral("撤单");
            restoreRooms(db, bill, rooms);
            db.exec(QStringLiteral("DELETE FROM Ygtcmx WHERE tczdh = ?"), {bill});
            creditMembers(db, members, bill);
            ReverseAgreementCharges(db, bill);
            restoreLines(db, bill);
            negatePayments(db, session, bill, stamp);
            zeroHeader(db, bill, note);
            restorePendingRecords(db, bill);
            WriteLog(db, session.operatorNo, note, QStringLiteral("SC"));
            return bill;
            },
            &token);
    } catch (const OutcomeUnknown& error) {
        LogFailure(QStringLiteral("CancelSettlement"), error);
        return OpResult::failure(kOutcomeUnknownText);
    } catch (const CancellationRefused& error) {
        LogFailure(QStringLiteral("CancelSettlement"), error);
        return OpResult::failure(error.text);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("CancelSettlement"), error);
        return OpResult::failure(OperationFailureText(kCancellationFailedText, error));
    }
    return OpResult::success(QStringLiteral("撤销成功！"));
}

}  // namespace qarvo
