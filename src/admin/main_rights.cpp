/*
 * Turns the session's permission columns, station setting and parameters into the switches of the
 * main window, reading them once per call and keeping nothing between calls.
 */
#include "admin/main_rights.h"

namespace qarvo {

MainWindowRights RightsFor(const Session& session) {
    const Permissions& p = session.permissions;
    const auto has = [&p](const char* column) { return p.has(QString::fromLatin1(column)); };
    MainWindowRights r;
    r.consumption = has("zjxf");
    r.checkout = has("sfjz");
    r.merge = has("hbsp");
    r.split = has("cfsp");
    r.changeRoom = has("spgh");
    r.returnRoom = has("sptd");
    // Either of the two columns is enough to open bill handling.
    r.billHandling = has("bdsfd") || has("bdqxd");
    r.reservations = has("qt_rj");
    // Both must hold: an operator with the right still gets no handover at a station that may not
    // hand over.
    r.shiftHandover = has("czy_jb") && session.workstation.mayHandOver;
    r.settledBills = has("jzdcx");
    r.commissions = has("fwtccx");
    r.salesDetail = has("xmxscx");
    r.paymentDetail = has("fkfsmx");
    r.shiftHistory = has("jbcx");
    r.itemRanking = has("spphtj");
    r.memberRanking = has("hyphtj");
    r.returnsQuery = has("xftdcx");
    r.businessSummary = has("yyzhtj");
    r.serverSettings = has("fwqpz");
    r.parameters = has("xtcssz");
    r.initialisation = has("xtcsh");
    r.icCardSetup = session.parameters.icCards;
    return r;
}

}  // namespace qarvo
