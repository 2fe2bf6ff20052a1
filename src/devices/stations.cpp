#include "devices/stations.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/connection_config.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "data/write_transaction.h"

#include <map>

namespace qarvo {

namespace {

enum class Kind { Flag, Count, Text };

const QString kSavedText = QStringLiteral("保存成功！");
const QString kSavedRestartText = QStringLiteral("保存成功，重启后生效！");
const QString kStationSaveFailedText = QStringLiteral("保存失败！");
const QString kStationDuplicateCodeText = QStringLiteral("编码已经存在！");
const QString kMemberSection = QStringLiteral("MemberDatabase");
const QString kMemberPasswordColumn = QStringLiteral("Server_mm");

const std::map<QString, Kind>& columnKinds() {
    static const std::map<QString, Kind> kinds = [] {
        std::map<QString, Kind> k;
        for (const char* flag : {"sy_fp", "sy_jb", "sy_rj", "sy_csh", "sy_bf", "Server_link", "sy_dyj", "sy_Box",
                                 "NoPrint", "NoShoe_Print", "sy_xdh", "sy_jsgh", "sy_fwgh", "sy_fpqr", "sy_Bfdh",
                                 "sy_Bfgh", "sy_Bfkh", "BF_Print"})
            k[QString::fromLatin1(flag)] = Kind::Flag;
        k[QStringLiteral("Sy_fs")] = Kind::Count;
        k[QStringLiteral("KF_fs")] = Kind::Count;
        return k;
    }();
    return kinds;
}

Kind stationKindOf(const QString& column) {
    const auto it = columnKinds().find(column);
    return it == columnKinds().end() ? Kind::Text : it->second;
}

QVariant storedValue(const QString& column, const QVariant& value) {
    switch (stationKindOf(column)) {
    case Kind::Flag: return value.toBool();
    case Kind::Count: return std::max(1, value.toInt());
    case Kind::Text: break;
    }
    return value.toString().trimmed();
}

QVariant shownValue(const Row& row, const QString& column) {
    switch (stationKindOf(column)) {
    case Kind::Flag: return row.flag(column);
    case Kind::Count: return int(row.integer(column));
    case Kind::Text: break;
    }
    return row.text(column);
}

std::optional<StationSaved> stationRefusal(const Session& session, const QString& code, const QString& name) {
    if (OpResult right = RequirePermission(session, kStationRight); !right)
        return StationSaved{right};
    if (code.isEmpty())
        return StationSaved{OpResult::failure(QStringLiteral("编码不能为空！")), StationField::Code};
    if (name.isEmpty())
        return StationSaved{OpResult::failure(QStringLiteral("收银点名称不能为空！")), StationField::Name};
    return std::nullopt;
}

bool saveMemberLogin(SettingsFile& system, const SecretStore& secrets, const QVariantMap& values,
                     const MemberLogin& login) {
    const QString user = login.user.trimmed().isEmpty() ? QStringLiteral("sa") : login.user.trimmed();
    bool ok = system.setText(kMemberSection, QStringLiteral("User"), user);
    if (!login.password.isEmpty()) {
        // Sealing throws when no key can be kept: nothing half-stored then.
        const QString sealed = secrets.seal(login.password);
        ok = system.setText(kMemberSection, QStringLiteral("Password"), sealed) && ok;
        ok = system.setText(kMemberSection, QStringLiteral("Server"), values.value(QStringLiteral("SerVer_Ip")).toString().trimmed()) && ok;
        ok = system.setText(kMemberSection, QStringLiteral("Database"), values.value(QStringLiteral("server_db")).toString().trimmed()) && ok;
    }
    return ok;
}

}  // namespace

std::vector<StationListRow> ListStationRows(Database& db) {
    std::vector<StationListRow> out;
    // Left joins: a station without a department or area is still listed.
    const auto rows = db.query(QStringLiteral(
        "SELECT s.Sydbm, s.sydmc, s.sydmr, b.Partname, a.qymc FROM Syd s "
        "LEFT JOIN bmgl b ON b.PartCode = s.sybm LEFT JOIN Area a ON a.qybm = s.syqy ORDER BY s.Sydbm"));
    for (const Row& row : rows)
        out.push_back({row.text(QStringLiteral("Sydbm")), row.text(QStringLiteral("sydmc")),
                       row.text(QStringLiteral("Partname")), row.text(QStringLiteral("qymc")),
                       row.flag(QStringLiteral("sydmr"))});
    return out;
}

QString ProposeStationCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("Sydbm"), QStringLiteral("Syd"), QString(), QStringLiteral("000"));
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("ProposeStationCode"), e);
        return QString();
    }
}

StationSaved AddStation(Database& db, const Session& session, const QString& typedCode, const QString& typedName) {
    const QString code = typedCode.trimmed();
    const QString name = typedName.trimmed();
    if (auto refused = stationRefusal(session, code, name))
        return *refused;
    const QString existsSql = QStringLiteral("SELECT 1 FROM Syd WHERE Sydbm = ?");
    try {
        const auto refusedUnderLock = RunRefusableWrite<StationSaved>(db, [&]() -> std::optional<StationSaved> {
            if (db.exists(existsSql, {code}))
                return StationSaved{OpResult::failure(kStationDuplicateCodeText), StationField::Code};
            db.exec(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr) VALUES (?, ?, FALSE)"), {code, name});
            return std::nullopt;
        });
        if (refusedUnderLock)
            return *refusedUnderLock;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("AddStation"), e);
        // Another workstation added the same code first.
        if (db.existsAfterFailure(existsSql, {code}))
            return {OpResult::failure(kStationDuplicateCodeText), StationField::Code};
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

StationSaved RenameStation(Database& db, const Session& session, const QString& typedCode, const QString& typedName) {
    const QString code = typedCode.trimmed();
    const QString name = typedName.trimmed();
    if (auto refused = stationRefusal(session, code, name))
        return *refused;
    try {
        const auto refusedUnderLock = RunRefusableWrite<StationSaved>(db, [&]() -> std::optional<StationSaved> {
            if (db.exec(QStringLiteral("UPDATE Syd SET sydmc = ? WHERE Sydbm = ?"), {name, code}) != 1)
                return StationSaved{OpResult::failure(kOperationFailedText)};  // deleted meanwhile
            return std::nullopt;
        });
        if (refusedUnderLock)
            return *refusedUnderLock;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("RenameStation"), e);
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

OpResult DeleteStation(Database& db, const Session& session, Prompter& prompter, const QString& typedCode) {
    const QString code = typedCode.trimmed();
    if (code.isEmpty())
        return OpResult::failure(kNoRowText);
    if (OpResult right = RequirePermission(session, kStationRight); !right)
        return right;
    try {
        const auto station = db.queryOne(QStringLiteral("SELECT sydmr FROM Syd WHERE Sydbm = ?"), {code});
        if (!station)
            return OpResult::failure(kNoRowText);
        if (station->flag(QStringLiteral("sydmr")))
            return OpResult::failure(QStringLiteral("系统默认不能删除！"));
        if (!prompter.question(QStringLiteral(
                "删除此收银点可能会造成部分数据的丢失,系统建议使用禁用功能,真的要删除吗？")))
            return OpResult::failure(QString());
        RunWriteTransaction(db, [&] {
            // The built-in mark is checked again under the write lock.
            db.exec(QStringLiteral("DELETE FROM Syd WHERE Sydbm = ? AND COALESCE(sydmr, FALSE) = FALSE"), {code});
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteStation"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

QString StationPageCaption(StationPage page) {
    switch (page) {
    case StationPage::Common: return QStringLiteral("公共参数");
    case StationPage::ReceiptPrinter: return QStringLiteral("收费打印机设置");
    case StationPage::ShoeTicket: return QStringLiteral("取鞋单打印设置");
    case StationPage::FrontDesk: return QStringLiteral("前台收银");
    case StationPage::Rooms: return QStringLiteral("客房管理");
    }
    return QString();
}

const QStringList& StationPageColumns(StationPage page) {
    static const QStringList common = {"sy_fp", "sy_jb", "sy_rj", "sy_csh", "sy_bf",
                                       "SerVer_Ip", "Server_mm", "server_db", "Server_link"};
    static const QStringList receipt = {"sy_dyj", "sy_dyjmc", "sy_Paper", "Sy_fs", "sy_Box",
                                        "Sy_bt1", "Sy_bt2", "Sy_wz1", "Sy_wz2", "NoPrint"};
    static const QStringList shoe = {"NoShoe_Print", "Shoe_bt1", "Shoe_bt2", "Shoe_wz1", "Shoe_wz2"};
    static const QStringList frontDesk = {"sy_xdh", "sy_jsgh", "sy_fwgh", "sy_fpqr"};
    static const QStringList rooms = {"sy_Bfdh", "sy_Bfgh", "sy_Bfkh", "BF_Print", "KF_bt1", "KF_bt2",
                                      "KF_wz1", "KF_wz2", "KF_fs", "KF_Paper", "KF_dyjmc"};
    switch (page) {
    case StationPage::Common: return common;
    case StationPage::ReceiptPrinter: return receipt;
    case StationPage::ShoeTicket: return shoe;
    case StationPage::FrontDesk: return frontDesk;
    case StationPage::Rooms: break;
    }
    return rooms;
}

std::optional<QVariantMap> LoadStationSettings(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM Syd WHERE Sydbm = ?"), {code.trimmed()});
    if (!row)
        return std::nullopt;
    QVariantMap values;
    for (StationPage page : kStationPages)
        for (const QString& column : StationPageColumns(page))
            values.insert(column, shownValue(*row, column));
    values.remove(kMemberPasswordColumn);  // never shown, never kept there
    return values;
}

MemberLoginForm LoadMemberLoginForm(const SettingsFile& system) {
    MemberLoginForm form;
    form.user = system.text(kMemberSection, QStringLiteral("User"), QStringLiteral("sa")).trimmed();
    if (form.user.isEmpty())
        form.user = QStringLiteral("sa");
    form.passwordStored = !system.text(kMemberSection, QStringLiteral("Password")).isEmpty();
    return form;
}

MemberLogin LoadMemberLogin(const SettingsFile& system, const SecretStore& secrets, const QString& server,
                            const QString& database) {
    MemberLogin login;
    login.user = LoadMemberLoginForm(system).user;
    const bool sameTarget = system.text(kMemberSection, QStringLiteral("Server")) == server.trimmed() &&
                            system.text(kMemberSection, QStringLiteral("Database")) == database.trimmed();
    const QString sealed = system.text(kMemberSection, QStringLiteral("Password"));
    if (sameTarget && !sealed.isEmpty())
        login.password = secrets.open(sealed).value_or(QString());
    return login;
}

OpResult TestMemberDatabase(const SettingsFile& system, const SecretStore& secrets, const QString& server,
                            const QString& database, const MemberLogin& entered) {
    MemberLogin login = entered;
    if (login.user.trimmed().isEmpty())
        login.user = QStringLiteral("sa");
    if (login.password.isEmpty())
        login.password = LoadMemberLogin(system, secrets, server, database).password;
    const MemberLink link = OpenMemberLink(server, database, login.password, login.user.trimmed());
    return link.result ? OpResult::success(QStringLiteral("连接成功！")) : OpResult::failure(QStringLiteral("连接失败！"));
}

StationPageSaved SaveStationPage(Database& db, const Session& session, const QString& typedCode, StationPage page,
                                 const QVariantMap& values) {
    if (OpResult right = RequirePermission(session, kStationRight); !right)
        return {right};
    const QString code = typedCode.trimmed();
    if (code.isEmpty())
        return {OpResult::failure(kNoRowText)};
    QStringList assignments;
    Params params;
    for (const QString& column : StationPageColumns(page)) {
        assignments << column + QStringLiteral(" = ?");  // our own column names only
        // The member password is kept per workstation, never in the shared table.
        params << (column == kMemberPasswordColumn ? QVariant(QString()) : storedValue(column, values.value(column)));
    }
    params << code;
    try {
        const auto refusedUnderLock = RunRefusableWrite<StationPageSaved>(db, [&]() -> std::optional<StationPageSaved> {
            if (db.exec(QStringLiteral("UPDATE Syd SET ") + assignments.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE Sydbm = ?"),
                        params) != 1)
                return StationPageSaved{OpResult::failure(kStationSaveFailedText)};  // deleted meanwhile
            return std::nullopt;
        });
        if (refusedUnderLock)
            return *refusedUnderLock;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveStationPage"), e);
        return {OpResult::failure(kStationSaveFailedText)};
    }
    if (page == StationPage::Common)
        return {OpResult::success(kSavedRestartText), true};
    return {OpResult::success(kSavedText)};
}

StationPageSaved SaveCommonStationPage(Database& db, const Session& session, SettingsFile& system,
                                       const SecretStore& secrets, const QString& code, const QVariantMap& values,
                                       const MemberLogin& login) {
    if (OpResult right = RequirePermission(session, kStationRight); !right)
        return {right};
    try {
        if (!saveMemberLogin(system, secrets, values, login))
            return {OpResult::failure(kStationSaveFailedText)};
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("SaveCommonStationPage"), e);
        return {OpResult::failure(kStationSaveFailedText)};
    }
    return SaveStationPage(db, session, code, StationPage::Common, values);
}

}  // namespace qarvo
