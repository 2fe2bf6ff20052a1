#pragma once
// Run-time state of one workstation: who it is (station, area, address), who is logged in, what
// he may do, and the business parameters cached at login. The main window owns one Session;
// every window and operation reads it from there.

#include <QMap>
#include <QSet>
#include <QString>

namespace qarvo {

class Database;
class ProgramFolder;

// The cashier-station and area record this workstation belongs to (System.ini sydbm / syqx).
struct Workstation {
    QString stationCode;  // Syd.Sydbm
    QString stationName;  // Syd.sydmc; empty when the station row is missing
    bool mayBackUp = false;        // sy_bf
    bool mayInitialise = false;    // sy_csh
    bool needsTechnician = false;  // sy_jsgh
    bool needsAttendant = false;   // sy_fwgh
    bool needsTicket = false;      // sy_xdh
    bool mayCloseDay = false;      // sy_rj
    bool mayHandOver = false;      // sy_jb
    bool memberServerLink = false; // Server_link
    QString memberServer;          // SerVer_Ip
    QString memberDatabase;        // server_db
    QString memberPassword;        // Server_mm
    QString areaCode;              // bmgl.PartCode
    QString areaName;              // bmgl.Partname
    QString address;               // this computer's IPv4 address, dotted
    bool memberNotices = false;    // System.ini DXQF: text notices to members
    QString noticeSignature;       // System.ini DXQM
    QString receiptPrinter;        // System.ini sydPrint; empty = ask with the print dialog
    bool checkInTicket = false;    // System.ini KFD: print the check-in ticket
};

// The permission flags of UserQx held by the logged-in operator (column names, any case).
class Permissions {
public:
    bool has(const QString& column) const { return held_.contains(column.toLower()); }
    void grant(const QString& column) { held_.insert(column.toLower()); }
    void clear() { held_.clear(); numbers_.clear(); }
    double number(const QString& column) const { return numbers_.value(column.toLower()); }
    void setNumber(const QString& column, double value) { numbers_.insert(column.toLower(), value); }

private:
    QSet<QString> held_;
    QMap<QString, double> numbers_;
};

// Business parameters cached at login (the rest are read where they are used).
struct CachedParameters {
    int cleaningMinutes = 0;        // SYZF
    bool memberPoints = false;      // HYJFBZ.BooValue
    int yuanPerPoint = 0;           // HYJFBZ.Intvalue
    bool fingerprint = false;       // AFINGER
    bool typedCommission = false;   // AJSTC
    bool stockKeeping = false;      // QT_KFGL
    bool icCards = false;           // ICCARD
};

struct Session {
    Workstation workstation;
    QString operatorNo;             // set at the start of every login attempt
    Permissions permissions;
    CachedParameters parameters;
    QString authorisingOperator;    // who last authorised a protected step
    bool authorised = false;        // whether that operator holds KFQZ
    QString loginAnswer;            // last duplicate-login text heard from another workstation
    bool loggedIn = false;
    QString currentRoom;            // room handed to check-in, consumption and checkout
    QString consumptionNumber;      // the number reserved by the last check-in or booking
    // The open connection to the station's remote member database (Server_link); null keeps the
    // members in the main database. A connection belongs to the thread that opened it: searches
    // run in the background open their own and never use this one.
    Database* memberDb = nullptr;
    // The bill being checked out lives with its checkout window (CheckoutState), never in a table
    // shared by workstations logged in with the same operator.
};

// Where |session|'s members are kept: the linked member database, else |shop|.
inline Database& MemberDatabase(Database& shop, const Session& session) { return session.memberDb ? *session.memberDb : shop; }

}  // namespace qarvo
