#pragma once
// Which rows make up a shift: an open shift is its operator's rows still marked "*" up to the
// period's end (no lower bound: a row committed late with an older time still joins it); a
// recorded shift is the rows stamped with its identifier, whatever their time and operator.
// Lines, payments, rooms and commissions follow their bill, whoever booked them.

#include "data/database.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

// An operator's shift as the handover window sees it: from his previous handover (exclusive) to
// the server time read when the window opened (inclusive).
struct ShiftPeriod {
    QString operatorNo;
    QDateTime start;
    QDateTime end;
};

// A WHERE fragment with its bound values; the SQL text holds only our own identifiers.
struct Condition {
    QString sql;
    Params params;
};

class ShiftScope {
public:
    static ShiftScope open(const ShiftPeriod& period) { return ShiftScope(QString(), period.operatorNo, period.end); }
    static ShiftScope recorded(const QString& shiftId) { return ShiftScope(shiftId, QString(), QDateTime()); }

    Condition bills() const;        // Jzzd
    Condition lines() const;        // lbxf
    Condition payments() const;     // Fkmx
    Condition rooms() const;        // JzBFH
    Condition commissions() const;  // Ygtcmx
    Condition members() const;      // hy
    Condition recharges() const;    // hycz

    // The scope for the member rows in |members|: with a member database shared by several shops
    // (not |shop| itself) a shop's rows are those of its own areas (hy.hyfkbm) and stations
    // (hycz.CZsyd); station and area codes name one shop in the chain.
    ShiftScope forMembers(Database& shop, Database& members) const;

private:
    ShiftScope(QString shiftId, QString operatorNo, QDateTime end)
        : shiftId_(std::move(shiftId)), operatorNo_(std::move(operatorNo)), end_(std::move(end)) {}
    // A table reached through its bill number column |billColumn| and shift column |shiftColumn|.
    Condition throughBills(const char* shiftColumn, const char* billColumn) const;
    Condition byOperator(const char* shiftColumn, const char* operatorColumn, const char* timeColumn) const;

    QString shiftId_;
    QString operatorNo_;
    QDateTime end_;
    bool sharedMembers_ = false;
    QStringList areas_, stations_;
};

}  // namespace qarvo
