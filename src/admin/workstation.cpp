/*
 * Works out which cashier station and area this machine is, and builds two status-bar texts from
 * that. The codes come from the settings file; the names and station rights come from the database
 * rows with those codes, so the settings must be read before the queries run. The result is a
 * plain value: later changes to the settings or the rows show up only after another load.
 */
#include "admin/workstation.h"

#include "data/database.h"
#include "data/settings_file.h"

namespace qarvo {

Workstation LoadWorkstation(Database& db, const SettingsFile& system, const QString& address) {
    Workstation w;
    w.address = address;
    w.stationCode = system.text(QStringLiteral("sydbm"), QStringLiteral("sydbm"), QStringLiteral("0000")).trimmed();
    w.areaCode = system.text(QStringLiteral("syqx"), QStringLiteral("syqx"), QStringLiteral("0000")).trimmed();
    w.receiptPrinter = system.text(QStringLiteral("sydPrint"), QStringLiteral("sydPrint")).trimmed();
    w.checkInTicket = system.flag(QStringLiteral("KFD"), QStringLiteral("KFD"), false);
    // The trimmed code is the search key, so a stray blank in the settings does not miss the row.
    // Without a row the code itself is still kept.
    if (const auto s = db.queryOne(QStringLiteral("SELECT * FROM Syd WHERE Sydbm = ?"), {w.stationCode})) {
        w.stationName = s->text(QStringLiteral("sydmc"));
        w.mayBackUp = s->flag(QStringLiteral("sy_bf"));
        w.mayInitialise = s->flag(QStringLiteral("sy_csh"));
        w.needsTechnician = s->flag(QStringLiteral("sy_jsgh"));
        w.needsAttendant = s->flag(QStringLiteral("sy_fwgh"));
        w.needsTicket = s->flag(QStringLiteral("sy_xdh"));
        w.mayCloseDay = s->flag(QStringLiteral("sy_rj"));
        w.mayHandOver = s->flag(QStringLiteral("sy_jb"));
        w.memberServerLink = s->flag(QStringLiteral("Server_link"));
        w.memberServer = s->text(QStringLiteral("SerVer_Ip"));
        w.memberDatabase = s->text(QStringLiteral("server_db"));
    }
    if (const auto a = db.queryOne(QStringLiteral("SELECT Partname FROM bmgl WHERE PartCode = ?"), {w.areaCode}))
        w.areaName = a->text(QStringLiteral("Partname"));
    return w;
}

QString StationPaneText(const Workstation& workstation) { return QStringLiteral("收银点:") + workstation.stationName; }
QString AreaPaneText(const Workstation& workstation) { return QStringLiteral("收银区域:") + workstation.areaName; }

}  // namespace qarvo
