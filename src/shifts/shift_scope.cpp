#include "shifts/shift_scope.h"

namespace qarvo {

Condition ShiftScope::byOperator(const char* shiftColumn, const char* operatorColumn, const char* timeColumn) const {
    const QString shift = QString::fromLatin1(shiftColumn);
    if (!shiftId_.isEmpty())
        return {shift + QStringLiteral(" = ?"), {shiftId_}};
    return {QStringLiteral("%1 = '*' AND %2 = ? AND %3 <= ?")
                .arg(shift, QString::fromLatin1(operatorColumn), QString::fromLatin1(timeColumn)),
            {operatorNo_, end_}};
}

Condition ShiftScope::bills() const { return byOperator("Jzzd.jbbc", "Jzzd.Users", "Jzzd.jzsj"); }

Condition ShiftScope::throughBills(const char* shiftColumn, const char* billColumn) const {
    const QString shift = QString::fromLatin1(shiftColumn);
    if (!shiftId_.isEmpty())
        return {shift + QStringLiteral(" = ?"), {shiftId_}};
    // For lines this gives lbxf.jbbc = '*' AND lbxf.JZdh IN (the operator's open bills). The outer
    // part adds no placeholder, so the bill's parameters fit unchanged.
    const Condition bill = bills();
    return {QStringLiteral("%1 = '*' AND %2 IN (SELECT Jzzd.Zdh FROM Jzzd WHERE %3)")
                .arg(shift, QString::fromLatin1(billColumn), bill.sql),
            bill.params};
}

Condition ShiftScope::lines() const { return throughBills("lbxf.jbbc", "lbxf.JZdh"); }
Condition ShiftScope::payments() const { return throughBills("Fkmx.jbbc", "Fkmx.fkZdh"); }
Condition ShiftScope::rooms() const { return throughBills("JzBFH.Bf_jbbc", "JzBFH.Bf_zdh"); }
Condition ShiftScope::commissions() const { return throughBills("Ygtcmx.Tcjbbc", "Ygtcmx.tczdh"); }
namespace {

Condition within(Condition condition, bool shared, const char* column, const QStringList& codes) {
    if (!shared)
        return condition;
    if (codes.isEmpty())
        return {condition.sql + QStringLiteral(" AND 1 = 0"), condition.params};
    QStringList marks;
    for (const QString& code : codes) {
        marks << QStringLiteral("?");
        condition.params << code;
    }
    condition.sql += QStringLiteral(" AND %1 IN (%2)").arg(QString::fromLatin1(column), marks.join(QStringLiteral(", ")));
    return condition;
}

QStringList codes(Database& db, const QString& sql) {
    QStringList out;
    for (const Row& row : db.query(sql))
        out << row.value(row.record().fieldName(0)).toString().trimmed();
    return out;
}

}  // namespace

Condition ShiftScope::members() const {
    return within(byOperator("hy.jbbc", "hy.czy", "hy.Created"), sharedMembers_, "hy.hyfkbm", areas_);
}

Condition ShiftScope::recharges() const {
    return within(byOperator("hycz.Czjbbc", "hycz.CzUser", "hycz.CzCreated"), sharedMembers_, "hycz.CZsyd", stations_);
}

ShiftScope ShiftScope::forMembers(Database& shop, Database& members) const {
    if (&shop == &members)
        return *this;
    ShiftScope scope = *this;
    scope.sharedMembers_ = true;
    scope.areas_ = codes(shop, QStringLiteral("SELECT PartCode FROM bmgl ORDER BY PartCode"));
    scope.stations_ = codes(shop, QStringLiteral("SELECT Sydbm FROM Syd ORDER BY Sydbm"));
    return scope;
}

}  // namespace qarvo
