#include "admin/parameters.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "data/write_transaction.h"

#include <algorithm>
#include <stdexcept>

namespace qarvo {

namespace {

const QString kSelectColumns = QStringLiteral("SELECT code, Intvalue, BooValue, Zmvalue, Zmvalue1 FROM xtcs");

ParameterRow toParameter(const Row& row) {
    ParameterRow p;
    // Tells a stored row with zero values from a missing one, which readers get as a default
    // ParameterRow.
    p.present = true;
    p.intValue = static_cast<int>(row.integer(QStringLiteral("Intvalue")));
    p.flag = row.flag(QStringLiteral("BooValue"));
    p.text = row.text(QStringLiteral("Zmvalue"));
    p.text2 = row.text(QStringLiteral("Zmvalue1"));
    return p;
}

// Turns a false from the settings file into an exception, so one handler in SaveSystemParameters
// covers every failed write.
class SaveFailed : public std::runtime_error {
public:
    SaveFailed() : std::runtime_error("settings file not written") {}
};

// Section and key carry the same name in these entries, as the reads in LoadSystemParameters also
// expect.
void writeText(SettingsFile& file, const QString& key, const QString& value) {
    if (!file.setText(key, key, value))
        throw SaveFailed();
}

void writeFlag(SettingsFile& file, const QString& key, bool value) {
    if (!file.setFlag(key, key, value))
        throw SaveFailed();
}

// Delete and insert work whether or not the row exists. Columns that the insert does not name lose
// their old values, so every value of a code has to be written together, and |values| must contain
// the code again. Call it inside a transaction, or a failed insert loses the row.
void replaceRow(Database& db, const QString& code, const QString& insertSql, const Params& values) {
    db.exec(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {code});
    db.exec(insertSql, values);
}

void replaceFlagRow(Database& db, const QString& code, bool value) {
    replaceRow(db, code, QStringLiteral("INSERT INTO xtcs (code, BooValue) VALUES (?, ?)"), {code, value});
}

// The business-wide rows, in the order every workstation has always written them. Rolled back
// as a whole; false when anything failed.
bool replaceParameters(Database& db, const QString& operatorNo, const SystemParameters& p) {
    try {
        RunWriteTransaction(db, [&] {
            replaceRow(db, QStringLiteral("JZYSJE"),
                       QStringLiteral("INSERT INTO xtcs (Zmvalue, code, Zmvalue1) VALUES (?, ?, ?)"),
                       {RoundingCode(p.rounding), QStringLiteral("JZYSJE"), PrecisionCode(p.precision)});
            replaceRow(db, QStringLiteral("SPTD"), QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES (?, ?)"),
                       {QStringLiteral("SPTD"), p.returnLimitMinutes});
            replaceFlagRow(db, QStringLiteral("HYKH"), p.maskCardNumbers);
            replaceRow(db, QStringLiteral("SYZF"), QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES (?, ?)"),
                       {QStringLiteral("SYZF"), p.cleaningMinutes});
            replaceRow(db, QStringLiteral("HYJFBZ"),
                       QStringLiteral("INSERT INTO xtcs (code, Intvalue, BooValue) VALUES (?, ?, ?)"),
                       {QStringLiteral("HYJFBZ"), p.yuanPerPoint, p.memberPoints});
            replaceFlagRow(db, QStringLiteral("ICCARD"), p.icCards);
            replaceFlagRow(db, QStringLiteral("AFINGER"), p.fingerprint);
            replaceFlagRow(db, QStringLiteral("AJSTC"), p.typedCommission);
            replaceFlagRow(db, QStringLiteral("VIP_KHJE"), p.openingAmount);
            replaceFlagRow(db, QStringLiteral("VIP_KHJF"), p.openingPoints);
            replaceFlagRow(db, QStringLiteral("QT_KFGL"), p.stockKeeping);
            replaceRow(db, QStringLiteral("HT_MESSAGE"),
                       QStringLiteral("INSERT INTO xtcs (code, BooValue, Zmvalue, Zmvalue1) VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("HT_MESSAGE"), p.smsEnabled, p.smsSignature, p.handoverPhone});
            WriteLog(db, operatorNo,
                     p.stockKeeping ? QStringLiteral("开启库存管理功能") : QStringLiteral("关闭库存管理功能"),
                     QStringLiteral("GG"));
        });
        return true;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveSystemParameters"), e);
        return false;
    }
}

}  // namespace

ParameterRow ReadParameter(Database& db, const QString& code) {
    const std::optional<Row> row = db.queryOne(kSelectColumns + QStringLiteral(" WHERE code = ?"), {code});
    return row ? toParameter(*row) : ParameterRow{};
}

// Loads the table with one query, so callers that need many codes avoid one query each. Should a
// code occur twice, the row read last wins.
std::map<QString, ParameterRow> ReadAllParameters(Database& db) {
    std::map<QString, ParameterRow> all;
    for (const Row& row : db.query(kSelectColumns))
        all[row.text(QStringLiteral("code"))] = toParameter(row);
    return all;
}

namespace {

// One parameter of all read at once by its code; an empty row when the table has none.
struct ParameterLookup {
    std::map<QString, ParameterRow> all;
    ParameterRow operator()(const char* code) const {
        const auto it = all.find(QString::fromLatin1(code));
        return it == all.end() ? ParameterRow{} : it->second;
    }
};

}  // namespace

CachedParameters ReadCachedParameters(Database& db) {
    const ParameterLookup get{ReadAllParameters(db)};
    CachedParameters c;
    c.cleaningMinutes = get("SYZF").intValue;
    c.memberPoints = get("HYJFBZ").flag;
    c.yuanPerPoint = get("HYJFBZ").intValue;
    c.fingerprint = get("AFINGER").flag;
    c.typedCommission = get("AJSTC").flag;
    c.stockKeeping = get("QT_KFGL").flag;
    c.icCards = get("ICCARD").flag;
    return c;
}

// Counterpart of RoundingFromCode; the two must change together, or saved settings read back
// differently.
QString RoundingCode(Rounding rounding) {
    switch (rounding) {
    case Rounding::HalfUp: return QStringLiteral("45");
    case Rounding::CutOff: return QStringLiteral("-");
    case Rounding::Up: return QStringLiteral("+");
    case Rounding::None: break;
    }
    return {};  // stored as empty text
}

// The comparison is exact, and any other text, including that of a missing row, means no rounding.
Rounding RoundingFromCode(const QString& code) {
    if (code == QLatin1String("45"))
        return Rounding::HalfUp;
    if (code == QLatin1String("-"))
        return Rounding::CutOff;
    if (code == QLatin1String("+"))
        return Rounding::Up;
    return Rounding::None;
}

// Cents is also the result for a value outside the enum, matching PrecisionFromCode, which reads
// any unknown text as cents.
QString PrecisionCode(Precision precision) {
    switch (precision) {
    case Precision::Yuan: return QStringLiteral("0");
    case Precision::Jiao: return QStringLiteral("0.0");
    case Precision::Cents: break;
    }
    return QStringLiteral("0.00");
}

Precision PrecisionFromCode(const QString& code) {
    if (code == QLatin1String("0"))
        return Precision::Yuan;
    if (code == QLatin1String("0.0"))
        return Precision::Jiao;
    return Precision::Cents;
}

// Makes a group of check boxes act as one choice that can also be cleared. With HalfUp current,
// ticking Up gives Up; a following untick of the HalfUp box changes nothing, since it is no longer
// the current choice. Unticking Up itself gives None.
Rounding TickRounding(Rounding current, Rounding box, bool ticked) {
    if (ticked)
        return box;
    return current == box ? Rounding::None : current;
}

// Works like TickRounding, except that clearing the current choice falls back to cents, as there
// is no state without a precision.
Precision TickPrecision(Precision current, Precision box, bool ticked) {
    if (ticked)
        return box;
    return current == box ? Precision::Cents : current;
}

std::vector<StationChoice> ListStations(Database& db) {
    std::vector<StationChoice> out;
    for (const Row& row : db.query(QStringLiteral("SELECT Sydbm, sydmc FROM Syd ORDER BY Sydbm")))
        out.push_back({row.text(QStringLiteral("Sydbm")), row.text(QStringLiteral("sydmc"))});
    return out;
}

SystemParameters LoadSystemParameters(Database& db, ProgramFolder& folder, const Session& session) {
    SettingsFile& ini = folder.system();
    const ParameterLookup get{ReadAllParameters(db)};
    SystemParameters p;
    p.stationCode = session.workstation.stationCode.isEmpty()
                        ? ini.text(QStringLiteral("sydbm"), QStringLiteral("sydbm"), QStringLiteral("0000"))
                        : session.workstation.stationCode;
    const ParameterRow rounding = get("JZYSJE");
    p.rounding = RoundingFromCode(rounding.text);
    p.precision = PrecisionFromCode(rounding.text2);
    p.returnLimitMinutes = std::clamp(get("SPTD").intValue, 0, kMaxMinutes);
    p.maskCardNumbers = get("HYKH").flag;
    p.cleaningMinutes = std::clamp(get("SYZF").intValue, 0, kMaxMinutes);
    const ParameterRow points = get("HYJFBZ");
    p.memberPoints = points.flag;
    p.yuanPerPoint = points.present ? std::clamp(points.intValue, 1, kMaxYuanPerPoint) : kDefaultYuanPerPoint;
    p.icCards = get("ICCARD").flag;
    p.fingerprint = get("AFINGER").flag;
    p.typedCommission = get("AJSTC").flag;
    p.openingAmount = get("VIP_KHJE").flag;
    p.openingPoints = get("VIP_KHJF").flag;
    p.stockKeeping = get("QT_KFGL").flag;
    const ParameterRow sms = get("HT_MESSAGE");
    p.smsEnabled = sms.flag;
    p.smsSignature = sms.text;
    p.handoverPhone = sms.text2;
    p.technicianRating = get("QT_TEACHER_PJ").flag;

    // This workstation's own SMS settings win over the shared row.
    p.smsSignature = ini.text(QStringLiteral("DXQM"), QStringLiteral("DXQM"));
    p.smsEnabled = ini.flag(QStringLiteral("DXQF"), QStringLiteral("DXQF"), false);
    p.modemPort = ini.integer(QStringLiteral("InforCom"), QStringLiteral("InforCom"), 1);
    if (ini.flag(QStringLiteral("InforWake"), QStringLiteral("InforWake"), true)) {
        p.smsChannel = SmsChannel::Modem;
    } else if (p.smsEnabled) {
        p.smsChannel = SmsChannel::Platform;
        try {
            const SecretStore store(folder.filePath(kSecretKeyFile));
            p.platformAccount = store.open(ini.text(kSmsAccountSection, QStringLiteral("Account"))).value_or(QString());
            p.platformPassword = store.open(ini.text(kSmsAccountSection, QStringLiteral("Password"))).value_or(QString());
        } catch (const std::exception&) {
            // an unreadable key leaves the fields empty; the operator types them again
        }
    } else {
        p.smsChannel = SmsChannel::None;
    }
    return p;
}

ParameterSaveOutcome SaveSystemParameters(Database& db, ProgramFolder& folder, Session& session,
                                          const SystemParameters& p, Prompter& prompter,
                                          const std::function<void()>& fingerprintHelp) {
    ParameterSaveOutcome out;
    if (OpResult right = RequirePermission(session, kParameterRight); !right) {
        prompter.info(right.message);
        return out;
    }
    SettingsFile& ini = folder.system();
    try {
        writeText(ini, QStringLiteral("sydbm"), p.stationCode);
        session.workstation.stationCode = p.stationCode;
        const std::optional<Row> station =
            db.queryOne(QStringLiteral("SELECT sydmc FROM Syd WHERE Sydbm = ?"), {p.stationCode});
        session.workstation.stationName = station ? station->text(QStringLiteral("sydmc")) : QString();

        out.parametersCommitted = replaceParameters(db, session.operatorNo, p);
        if (!out.parametersCommitted) {
            // Saying "saved" here would leave every workstation on the old parameters unawares.
            prompter.info(QStringLiteral("保存失败！"));
            return out;
        }
        session.parameters.icCards = p.icCards;
        session.parameters.fingerprint = p.fingerprint;
        session.parameters.typedCommission = p.typedCommission;
        session.parameters.stockKeeping = p.stockKeeping;

        if (p.smsChannel == SmsChannel::Platform) {
            if (p.platformAccount.trimmed().isEmpty()) {
                prompter.info(QStringLiteral("账号不能为空！"));
                out.focus = ParameterSaveOutcome::Focus::Account;
                return out;
            }
            if (p.platformPassword.trimmed().isEmpty()) {
                prompter.info(QStringLiteral("密码不能为空！"));
                out.focus = ParameterSaveOutcome::Focus::Password;
                return out;
            }
            const SecretStore store(folder.filePath(kSecretKeyFile));
            if (!ini.setText(kSmsAccountSection, QStringLiteral("Account"), store.seal(p.platformAccount)) ||
                !ini.setText(kSmsAccountSection, QStringLiteral("Password"), store.seal(p.platformPassword)))
                throw SaveFailed();
        }

        writeText(ini, QStringLiteral("DXQM"), p.smsSignature);
        writeFlag(ini, QStringLiteral("InforWake"), p.smsChannel == SmsChannel::Modem);
        writeFlag(ini, QStringLiteral("DXQF"), p.smsEnabled);
        if (!ini.setInteger(QStringLiteral("InforCom"), QStringLiteral("InforCom"), p.modemPort))
            throw SaveFailed();

        RunWriteTransaction(db, [&] { replaceFlagRow(db, QStringLiteral("QT_TEACHER_PJ"), p.technicianRating); });

        if (p.fingerprint && fingerprintHelp)
            fingerprintHelp();

        prompter.info(QStringLiteral("保存成功,重新启动软件后生效！"));
        out.finished = true;
        out.endProgram = MsgBox(prompter, QStringLiteral("是否现在重新启动软件？"), 1);
        return out;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("SaveSystemParameters"), e);
        prompter.info(QStringLiteral("保存失败！"));
        return out;
    }
}

}  // namespace qarvo
