#pragma once
// Cashier stations (Syd): the list, the entry of code and name, and the five pages of station
// settings, each of which saves only its own columns.

#include "data/result.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
class SecretStore;
class SettingsFile;
struct Session;

inline const QString kStationRight = QStringLiteral("sydsz");

struct StationListRow {
    QString code;        // Sydbm
    QString name;        // sydmc
    QString department;  // bmgl.Partname of sybm; empty when none
    QString area;        // Area.qymc of syqy; empty when none
    bool builtIn = false;  // sydmr
};

// Every station, with its department and area names where they exist, by code.
std::vector<StationListRow> ListStationRows(Database& db);

// The next free code ("000" pattern).
QString ProposeStationCode(Database& db);

enum class StationField { None, Code, Name };

struct StationSaved {
    OpResult result;
    StationField field = StationField::None;  // where the focus goes back on a refusal
};

// "添加": a new station, never the built-in one.
StationSaved AddStation(Database& db, const Session& session, const QString& code, const QString& name);
// "修改": the name only.
StationSaved RenameStation(Database& db, const Session& session, const QString& code, const QString& name);
// "删除": refused for the built-in station; asks first.
OpResult DeleteStation(Database& db, const Session& session, Prompter& prompter, const QString& code);

enum class StationPage { Common, ReceiptPrinter, ShoeTicket, FrontDesk, Rooms };

inline constexpr StationPage kStationPages[] = {StationPage::Common, StationPage::ReceiptPrinter,
                                                StationPage::ShoeTicket, StationPage::FrontDesk,
                                                StationPage::Rooms};

QString StationPageCaption(StationPage page);        // "公共参数", ...
const QStringList& StationPageColumns(StationPage page);  // the Syd columns the page saves

// The settings of station |code| by column name (flags bool, copies int, the rest text); nullopt
// when the station is gone.
std::optional<QVariantMap> LoadStationSettings(Database& db, const QString& code);

// The member-database login of this workstation: kept here, sealed, never in the shared table.
struct MemberLogin {
    QString user = QStringLiteral("sa");
    QString password;  // on save: empty keeps the stored one
};

struct MemberLoginForm {
    QString user = QStringLiteral("sa");
    bool passwordStored = false;
};

// What the window shows: the user, and whether a password is stored (the password never leaves logic).
MemberLoginForm LoadMemberLoginForm(const SettingsFile& system);

// The login a linked station connects with: the stored password only goes to the server and
// database it was stored for.
MemberLogin LoadMemberLogin(const SettingsFile& system, const SecretStore& secrets, const QString& server,
                            const QString& database);

// "测试": connects to the member database (PostgreSQL) with the entered settings and reports
// "连接成功！" or "连接失败！". An empty password stands for the stored one.
OpResult TestMemberDatabase(const SettingsFile& system, const SecretStore& secrets, const QString& server,
                            const QString& database, const MemberLogin& entered);

struct StationPageSaved {
    OpResult result;          // "保存成功，重启后生效！", "保存成功！" or "保存失败！"
    bool endProgram = false;  // the common page takes effect at the next start
};

// "保存以上配置参数" of |page|: writes only that page's columns of station |code| from |values|.
// Server_mm is always left empty. SaveCommonStationPage also keeps |login| on this workstation.
StationPageSaved SaveStationPage(Database& db, const Session& session, const QString& code, StationPage page,
                                 const QVariantMap& values);
StationPageSaved SaveCommonStationPage(Database& db, const Session& session, SettingsFile& system,
                                       const SecretStore& secrets, const QString& code, const QVariantMap& values,
                                       const MemberLogin& login);

}  // namespace qarvo
