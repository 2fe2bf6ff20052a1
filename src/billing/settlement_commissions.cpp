/*
 * Writes one staff commission row into Ygtcmx for each technician turn and each attendant line of
 * a bill being settled, or one summed row per group when stored commissions are used. Technician
 * rows start from the turns in TJSxf that already carry the bill number, so that stamping must
 * come first. The amount is either the one stored on the turn or one worked out from a commission
 * plan for the employee's position, the item and the customer class. Both paths fill a
 * CommissionRow and hand it to the same insert, and no database error is caught here.
 */
#include "billing/settlement_commissions.h"

#include "consumption/commission.h"
#include "data/database.h"

#include <QMap>
#include <QMultiMap>
#include <algorithm>
#include <map>
#include <tuple>

namespace qarvo {

namespace {

struct CommissionEmployee {
    QString name, initials, position;
};

// An unknown staff number gives an employee with all fields empty rather than an error, so a
// caller that must tell a missing record from a blank one has to ask again, as writeAttendantRows
// does.
CommissionEmployee readEmployee(Database& db, const QString& staffNo) {
    const auto row = db.queryOne(QStringLiteral("SELECT ygxm, ygjp, ygzw FROM ygzl WHERE yggh = ?"), {staffNo});
    if (!row)
        return {};
    return {row->text(QStringLiteral("ygxm")), row->text(QStringLiteral("ygjp")), row->text(QStringLiteral("ygzw"))};
}

// Everything before the first 'T' is the number of the original line: "120T1" gives "120", and
// "120" stays as it is.
QString commissionBaseNumber(const QString& number) {
    return number.section(QLatin1Char('T'), 0, 0);
}

// One Ygtcmx row; the flags are the line's turn flags for technicians, all false for attendants.
struct CommissionRow {
    QString itemName, itemCode, itemInitials;
    double quantity = 0;
    double price = 0;
    Money listPrice;
    QString staffNo;
    CommissionEmployee employee;
    QString kind;
    Commission amount;
    TurnFlags flags;
    QString operatorNo;
};

// The bound values follow the column list by position, so a change to one needs the same change to
// the other. The four flags go in as requested, rotation, extra, bought, and the three time
// columns all take the settlement time.
void insertRow(Database& db, const CommissionRow& r, const CommissionStamp& stamp) {
    db.exec(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcxmyj, tcgh, tcxm, tcygjp, "
                           "tczl, tcje, Tczwjb, Tcdz, Tclz, Tcjz, Tcmz, tcrjsj, tcjzsj, tcjbsj, syd, tcczy, Tcjbbc) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '*')"),
            {stamp.billNumber, r.itemName, r.itemCode, r.itemInitials, r.quantity, r.price, r.listPrice.toDouble(), r.staffNo,
             r.employee.name, r.employee.initials, r.kind, r.amount.toDouble(), r.employee.position, r.flags.requested,
             r.flags.rotation, r.flags.extra, r.flags.bought, stamp.at, stamp.at, stamp.at, stamp.areaCode, r.operatorNo});
}

TurnFlags flagsOf(const BillLine& line) {
    TurnFlags flags;
    flags.extra = line.extra;
    flags.requested = line.requested;
    flags.rotation = line.rotation;
    flags.bought = line.bought;
    return flags;
}

void writeTechnicianRows(Database& db, const CheckoutState& bill, const CommissionStamp& stamp) {
    // A service's net quantity: the line and its return lines on this bill.
    QMap<QString, double> net;
    // A line of 3 and a return line of -1 both land under the base number and leave 2.
    for (const BillLine& line : bill.lines)
        net[commissionBaseNumber(line.number)] += line.quantity;

    // Stored commissions are summed per item, price, technician, operator, flags and list price.
    using Key = std::tuple<QString, double, QString, QString, bool, bool, bool, bool, qint64>;
    std::map<Key, CommissionRow> grouped;
    // The bill's turns, stamped with its number just before.
    QMultiMap<QString, Row> turns;
    for (const Row& t : db.query(QStringLiteral("SELECT xfid, Fjh, Fwbm, jsgh, Jstc FROM TJSxf WHERE zdh = ? ORDER BY row_key"),
                                 {stamp.billNumber}))
        turns.insert(t.text(QStringLiteral("xfid")) + QLatin1Char('|') + t.text(QStringLiteral("Fjh")) + QLatin1Char('|') +
                         t.text(QStringLiteral("Fwbm")),
                     t);
    for (const BillLine& line : bill.lines) {
        // Return lines are already counted in the net quantity, so they earn no technician row of
        // their own.
        if (line.number.contains(QLatin1Char('T')))
            continue;
        const TurnFlags flags = flagsOf(line);
        // Rounding to three places removes the binary noise that summing doubles leaves behind.
        const double quantity = roundHalfAway(net.value(line.number), 3);
        // This key must be put together exactly like the one used to fill the map: line number,
        // room and item code. A difference in any part leaves the line without turns.
        QList<Row> lineTurns = turns.values(line.number + QLatin1Char('|') + line.room + QLatin1Char('|') + line.itemCode);
        std::reverse(lineTurns.begin(), lineTurns.end());  // QMultiMap hands the latest first
        for (const Row& t : lineTurns) {
            CommissionRow r;
            r.itemName = line.itemName;
            r.itemCode = line.itemCode;
            r.itemInitials = line.itemInitials;
            r.quantity = quantity;
            r.price = line.price;
            r.listPrice = line.listPrice;
            r.staffNo = t.text(QStringLiteral("jsgh"));
            r.employee = readEmployee(db, r.staffNo);
            r.kind = QStringLiteral("技师");
            r.flags = flags;
            r.operatorNo = line.operatorNo;
            if (stamp.typedCommission) {
                r.amount = Commission::fromDouble(t.number(QStringLiteral("Jstc")));
                const Key key{r.itemCode, r.price, r.staffNo, r.operatorNo, flags.requested, flags.rotation, flags.extra,
                              flags.bought, r.listPrice.cents()};
                // The first row of a group supplies the names and position; later ones add only
                // quantity and amount. Two lines of 1 with 20.000 each become one row of 2 with
                // 40.000.
                auto [it, inserted] = grouped.try_emplace(key, r);
                if (!inserted) {
                    it->second.quantity += r.quantity;
                    it->second.amount += r.amount;
                }
                continue;
            }
            // Without a plan row for the position, item and class the service earns no line.
            const auto plan = FindCommissionPlan(db, r.employee.position, r.itemCode, stamp.customerClass);
            if (!plan)
                continue;
            r.amount = TechnicianCommission(*plan, flags, quantity, Money::fromDouble(line.price), line.listPrice);
            insertRow(db, r, stamp);
        }
    }
    // Empty unless stored commissions are in use, since the plan path inserts its rows inside the
    // loop.
    for (const auto& [key, row] : grouped)
        insertRow(db, row, stamp);
}

// Unlike technician rows, these use each line's own quantity and include return lines, so a return
// of -1 writes a negative row that offsets the original.
void writeAttendantRows(Database& db, const CheckoutState& bill, const CommissionStamp& stamp) {
    for (const BillLine& line : bill.lines) {
        // An attendant field that is blank or a single character after trimming counts as nobody.
        if (line.attendant.trimmed().size() <= 1)
            continue;
        const CommissionEmployee employee = readEmployee(db, line.attendant.trimmed());
        // The second query runs only when name and position are both blank, to skip staff numbers
        // without a record while keeping employees whose record is merely unfilled.
        if (employee.name.isEmpty() && employee.position.isEmpty() &&
            !db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE yggh = ?"), {line.attendant.trimmed()}))
            continue;
        CommissionRow r;
        r.itemName = line.itemName;
        r.itemCode = line.itemCode;
        r.itemInitials = line.itemInitials;
        r.quantity = line.quantity;
        r.price = line.price;
        r.listPrice = line.listPrice;
        r.staffNo = line.attendant.trimmed();
        r.employee = employee;
        r.kind = QStringLiteral("服务");
        r.operatorNo = line.operatorNo;
        // With no plan, or a plan without an attendant type, the row is still written with a zero
        // amount.
        if (const auto plan = FindCommissionPlan(db, employee.position, line.itemCode, stamp.customerClass);
            plan && !plan->fwtclx.isEmpty())
            r.amount = AttendantCommission(*plan, line.quantity, Money::fromDouble(line.price), line.listPrice);
        insertRow(db, r, stamp);
    }
}

}  // namespace

void WriteBillCommissions(Database& db, const CheckoutState& bill, const CommissionStamp& stamp) {
    writeTechnicianRows(db, bill, stamp);
    writeAttendantRows(db, bill, stamp);
}

}  // namespace qarvo
