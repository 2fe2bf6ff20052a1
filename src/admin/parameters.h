#pragma once
// System parameters: the business-wide rows of xtcs (one per code) and the parameter window's
// model, which also carries this workstation's SMS settings from System.ini.

#include "admin/session.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

// The parameter window is the settings hub's "系统维护[B]"; saving it needs that button's right.
inline const QString kParameterRight = QStringLiteral("xtwh");

// One xtcs row; a missing row reads as off / 0 / empty.
struct ParameterRow {
    bool present = false;
    int intValue = 0;    // Intvalue
    bool flag = false;   // BooValue
    QString text;        // Zmvalue
    QString text2;       // Zmvalue1
};

ParameterRow ReadParameter(Database& db, const QString& code);
std::map<QString, ParameterRow> ReadAllParameters(Database& db);

// The parameters a logged-in workstation keeps: SYZF, HYJFBZ, AFINGER, AJSTC, QT_KFGL, ICCARD.
CachedParameters ReadCachedParameters(Database& db);

// Rounding of the amount due (JZYSJE.Zmvalue): "45", "-", "+", or empty (checkout rounds half up).
enum class Rounding { None, HalfUp, CutOff, Up };
// Precision of the amount due (JZYSJE.Zmvalue1): "0.00", "0", "0.0".
enum class Precision { Cents, Yuan, Jiao };
// How this workstation's SMS go out: GSM modem (InforWake on) or an SMS platform account.
enum class SmsChannel { None, Modem, Platform };

QString RoundingCode(Rounding rounding);
Rounding RoundingFromCode(const QString& code);
QString PrecisionCode(Precision precision);
Precision PrecisionFromCode(const QString& code);

// The rounding boxes exclude each other, and so do the precision boxes: ticking one clears the
// others, clearing the ticked one leaves none.
Rounding TickRounding(Rounding current, Rounding box, bool ticked);
Precision TickPrecision(Precision current, Precision box, bool ticked);

inline constexpr int kMaxMinutes = 100000000;        // SPTD, SYZF spin edits
inline constexpr int kMaxYuanPerPoint = 10000000;    // HYJFBZ spin edit
inline constexpr int kDefaultYuanPerPoint = 10;

struct StationChoice {
    QString code;  // Syd.Sydbm
    QString name;  // Syd.sydmc
};
std::vector<StationChoice> ListStations(Database& db);

// Every control of the parameter window's first page.
struct SystemParameters {
    QString stationCode;                 // System.ini sydbm
    Rounding rounding = Rounding::None;  // JZYSJE
    Precision precision = Precision::Cents;
    int returnLimitMinutes = 0;          // SPTD, 0 = rooms can always be returned
    bool maskCardNumbers = false;        // HYKH
    int cleaningMinutes = 0;             // SYZF, 0 = never freed automatically
    bool memberPoints = false;           // HYJFBZ.BooValue
    int yuanPerPoint = kDefaultYuanPerPoint;  // HYJFBZ.Intvalue
    bool icCards = false;                // ICCARD
    bool fingerprint = false;            // AFINGER
    bool typedCommission = false;        // AJSTC
    bool openingAmount = false;          // VIP_KHJE
    bool openingPoints = false;          // VIP_KHJF
    bool stockKeeping = false;           // QT_KFGL
    bool smsEnabled = false;             // HT_MESSAGE.BooValue and System.ini DXQF
    QString smsSignature;                // HT_MESSAGE.Zmvalue and System.ini DXQM
    QString handoverPhone;               // HT_MESSAGE.Zmvalue1
    bool technicianRating = false;       // QT_TEACHER_PJ
    SmsChannel smsChannel = SmsChannel::Modem;  // System.ini InforWake
    int modemPort = 1;                   // System.ini InforCom
    QString platformAccount;             // sealed in System.ini
    QString platformPassword;            // sealed in System.ini
};

// The window's starting state: xtcs first, then this workstation's System.ini.
SystemParameters LoadSystemParameters(Database& db, ProgramFolder& folder, const Session& session);

// Where the sealed SMS platform account lives in System.ini, and the key that seals it.
inline const QString kSmsAccountSection = QStringLiteral("SMSPlatform");
inline const QString kSecretKeyFile = QStringLiteral("secret.key");

struct ParameterSaveOutcome {
    enum class Focus { None, Account, Password };
    bool finished = false;              // went through to "保存成功,重新启动软件后生效！"
    bool parametersCommitted = false;   // the xtcs transaction committed
    Focus focus = Focus::None;          // the field to put the cursor in
    bool endProgram = false;            // the operator chose to restart now
};

// Saves the window: station code, the xtcs rows (delete, then insert, in one transaction), the
// SMS settings and QT_TEACHER_PJ; updates the session's station code and cached parameters.
// Refused without the parameter right; a rolled-back xtcs transaction stops the save with
// "保存失败！".
// |fingerprintHelp| (may be empty) shows the fingerprint troubleshooting window when fingerprints
// are on. Every message goes through |prompter|.
ParameterSaveOutcome SaveSystemParameters(Database& db, ProgramFolder& folder, Session& session,
                                          const SystemParameters& parameters, Prompter& prompter,
                                          const std::function<void()>& fingerprintHelp = {});

}  // namespace qarvo
