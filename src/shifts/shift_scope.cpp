/*
 * Builds the WHERE fragments that pick a shift's rows in each table. A non-empty shiftId_ means a
 * recorded shift and compares the shift column alone; an empty one means an open shift. Bills,
 * members and recharges test their own operator and time columns, while the other tables reuse the
 * bill condition as a subquery.
 */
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
Condition ShiftScope::members() const { return byOperator("hy.jbbc", "hy.czy", "hy.Created"); }
Condition ShiftScope::recharges() const { return byOperator("hycz.Czjbbc", "hycz.CzUser", "hycz.CzCreated"); }

}  // namespace qarvo
