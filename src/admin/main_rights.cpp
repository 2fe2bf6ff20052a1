/*
 * Turns the session's permissions, station and parameters into the flags that the main window
 * shows or enables things by. Flags that follow one permission column sit in a table of member
 * pointers and are set in a loop; the few that combine conditions are set by hand after it. A flag
 * with neither a table row nor such a line stays false.
 */
#include "admin/main_rights.h"

#include <utility>

namespace qarvo {

namespace {

// The rights that follow one permission column each.
const std::pair<bool MainWindowRights::*, const char*> kColumnRights[] = {
    {&MainWindowRights::consumption, "zjxf"},     {&MainWindowRights::checkout, "sfjz"},
    {&MainWindowRights::merge, "hbsp"},           {&MainWindowRights::split, "cfsp"},
    {&MainWindowRights::changeRoom, "spgh"},      {&MainWindowRights::returnRoom, "sptd"},
    {&MainWindowRights::reservations, "qt_rj"},   {&MainWindowRights::settledBills, "jzdcx"},
    {&MainWindowRights::commissions, "fwtccx"},   {&MainWindowRights::salesDetail, "xmxscx"},
    {&MainWindowRights::paymentDetail, "fkfsmx"}, {&MainWindowRights::shiftHistory, "jbcx"},
    {&MainWindowRights::itemRanking, "spphtj"},   {&MainWindowRights::memberRanking, "hyphtj"},
    {&MainWindowRights::returnsQuery, "xftdcx"},  {&MainWindowRights::businessSummary, "yyzhtj"},
    {&MainWindowRights::serverSettings, "fwqpz"}, {&MainWindowRights::parameters, "xtcssz"},
    {&MainWindowRights::initialisation, "xtcsh"},
};

}  // namespace

// Computes a fresh copy on each call and keeps nothing, so a caller has to ask again after the
// session's permissions change.
MainWindowRights RightsFor(const Session& session) {
    const Permissions& p = session.permissions;
    const auto has = [&p](const char* column) { return p.has(QString::fromLatin1(column)); };
    MainWindowRights r;
    // The member pointer picks the field to write: the pair for checkout sets r.checkout to
    // has("sfjz").
    for (const auto& [right, column] : kColumnRights)
        r.*right = has(column);
    r.billHandling = has("bdsfd") || has("bdqxd");
    // Both must agree: an operator with czy_jb still gets false at a station that may not hand
    // over.
    r.shiftHandover = has("czy_jb") && session.workstation.mayHandOver;
    // Depends on the parameter alone; no permission column is asked.
    r.icCardSetup = session.parameters.icCards;
    return r;
}

}  // namespace qarvo
