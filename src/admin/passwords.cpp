/*
 * Changes and resets operator passwords and works out the daily codes for the reset and the report
 * designer. The codes are not stored: each is computed from the installation key in xtcs, a domain
 * text and a date, so the side that reads a code out and the side that checks it agree only with
 * the same key and date. The key is made on first use, and replacing it changes the codes computed
 * afterwards. A reset also keeps one row per operator and day in QT_ResetCode, which counts wrong
 * tries and marks the code as used.
 */
#include "admin/passwords.h"

#include "admin/operators.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/secret_store.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

#include <sodium.h>
#include <stdexcept>

namespace qarvo {

namespace {

// The row of xtcs whose Zmvalue holds the installation key as hex text.
const QString kKeyCode = QStringLiteral("QT_RESETKEY");
// Each code has its own domain, so the reset code of a day never opens the designer.
const QByteArray kResetDomain = QByteArrayLiteral("qarvo/password-reset/v2");
const QByteArray kDesignerDomain = QByteArrayLiteral("qarvo/report-designer/v1");

// Decodes the hex text and accepts only lengths libsodium takes as a generichash key, 16 to 64
// bytes. 64 hex digits give 32 bytes and pass; 30 digits give 15 bytes and come back as an empty
// array. Callers treat empty as "no usable key".
QByteArray usableKey(const QString& hex) {
    const QByteArray key = QByteArray::fromHex(hex.trimmed().toLatin1());
    if (key.size() < static_cast<int>(crypto_generichash_KEYBYTES_MIN) ||
        key.size() > static_cast<int>(crypto_generichash_KEYBYTES_MAX))
        return {};
    return key;
}

QByteArray storedKey(Database& db) {
    return usableKey(db.scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = ?"), {kKeyCode}).toString());
}

// A new random key in place of the stored one, inside the caller's transaction.
QString storeNewKey(Database& db) {
    const QString hex = RandomSecretHex(crypto_generichash_KEYBYTES);
    // Deleting first lets the same two statements serve for a first key and for a replacement, and
    // keeps the insert from colliding with the old row on the unique code.
    db.exec(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {kKeyCode});
    db.exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue) VALUES (?, ?)"), {kKeyCode, hex});
    return hex;
}

// The installation's key, created on first use; every workstation reads the same row.
QByteArray installationKey(Database& db) {
    // The usual case ends here with a plain read; a write transaction is opened only when no
    // usable key is stored.
    QByteArray key = storedKey(db);
    if (!key.isEmpty())
        return key;
    try {
        RunWriteTransaction(db, [&] {
            key = storedKey(db);  // another workstation may have just made it
            if (key.isEmpty())
                key = usableKey(storeNewKey(db));
        });
    } catch (const DbError&) {
        // Lost the race on the unique code: the winner's key is the one.
        key = storedKey(db);
        // Still no key after the failed write means the error was not a lost race, so it goes on
        // to the caller.
        if (key.isEmpty())
            throw;
    }
    return key;
}

}  // namespace

// Checks no right and writes no log; RotateInstallationKey adds both for the operator's own use.
void ReplaceInstallationKey(Database& db) {
    RunWriteTransaction(db, [&] { storeNewKey(db); });
}

namespace {

// A keyed BLAKE2b hash of domain, zero byte and ISO date, cut down to eight decimal digits. The
// same key, domain and date give the same code on every workstation.
QString dailyCode(const QByteArray& key, const QByteArray& domain, const QDate& date) {
    // sodium_init returns 1 when the library is already initialised, so calling it for each code
    // is harmless; only a negative value is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    // The zero byte marks where the domain ends and the date begins, so two different pairs cannot
    // run together into the same message.
    const QByteArray message = domain + '\0' + date.toString(Qt::ISODate).toLatin1();
    // The output length is itself an input of BLAKE2b: another array size would change every code,
    // although only the first eight bytes are used below.
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<unsigned long long>(message.size()),
                       reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()));
    // Packs the first eight bytes with the highest first, so the number does not depend on the
    // byte order of the machine.
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | out[i];
    // Keeps the last eight decimal digits and pads with zeros: 300000042 becomes 42 and then
    // "00000042".
    return QStringLiteral("%1").arg(value % 100000000ULL, 8, 10, QLatin1Char('0'));
}

// One operator's code: another operator's code, Admin's included, never opens his account.
QString resetCode(const QByteArray& key, const QString& staffNo, const QDate& date) {
    // The work number becomes part of the domain, behind its own zero byte. Callers pass it
    // trimmed, since a stray space would give a different code.
    return dailyCode(key, kResetDomain + '\0' + staffNo.toUtf8(), date);
}

// Spaces around the typed code are ignored, but leading zeros count: "42" does not match
// "00000042". The sizes are compared first because sodium_memcmp reads the given length from both
// buffers; it takes the same time wherever the bytes differ.
bool sameCode(const QString& expected, const QString& typed) {
    const QByteArray a = expected.toLatin1();
    const QByteArray b = typed.trimmed().toUtf8();
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

}  // namespace

PasswordChangeOutcome ChangePassword(Database& db, const QString& staffNo, const QString& oldPassword,
                                     const QString& newPassword, const QString& confirmation) {
    // The new password is trimmed before it is compared and stored: "abc " confirmed by "abc" is
    // accepted and saved as "abc". Only blanks count as empty.
    const QString fresh = newPassword.trimmed();
    if (fresh.isEmpty())
        return {OpResult::failure(QStringLiteral("为了安全,密码不能为空！")), PasswordFault::EmptyNew};
    if (fresh != confirmation.trimmed())
        return {OpResult::failure(QStringLiteral("两次输入密码不一致，请重新输入！")), PasswordFault::Mismatch};
    const auto user = db.queryOne(QStringLiteral("SELECT user_pass FROM users WHERE user_bh = ?"), {staffNo});
    if (!user)
        return {OpResult::failure(QStringLiteral("当前用户不存在！")), PasswordFault::NoOperator};
    if (!PasswordMatches(user->text(QStringLiteral("user_pass")), oldPassword))
        return {OpResult::failure(QStringLiteral("你输入的旧密码不正确，请重新输入！")), PasswordFault::WrongOld};
    db.exec(QStringLiteral("UPDATE users SET user_pass = ? WHERE user_bh = ?"), {HashPassword(fresh), staffNo});
    return {OpResult::success(QStringLiteral("密码修改成功，请牢记你的新密码！")), PasswordFault::None};
}

OpResult ResetPassword(Database& db, const QString& actingOperator, const QString& staffNo, const QString& typedCode) {
    const QString no = staffNo.trimmed();
    if (no.isEmpty())
        return OpResult::failure(QStringLiteral("请输入用户工号！"));
    if (typedCode.trimmed().isEmpty())
        return OpResult::failure(QStringLiteral("安全码不能为空！"));
    if (!db.exists(QStringLiteral("SELECT 1 FROM users WHERE user_bh = ?"), {no}))
        return OpResult::failure(QStringLiteral("当前用户不存在！"));
    // Fetched before the transaction below, which keeps the creation of a first key, a write
    // transaction of its own, out of the reset.
    const QByteArray key = installationKey(db);

    // Filled inside the lambda: a return there leaves only the lambda, and the outcome reaches the
    // caller through this variable.
    OpResult result;
    RunWriteTransaction(db, [&] {
        LockNumbering(db, QStringLiteral("QT_ResetCode"));  // tries from several workstations count one by one
        // One server date serves both the try counter and the code, so a wrong workstation clock
        // changes neither. The row is keyed by that day at midnight, which lets ResetDate be
        // compared for equality.
        const QDate today = ServerDate(db);
        const Params day{no, QDateTime(today, QTime(0, 0))};
        const auto tries = db.queryOne(QStringLiteral("SELECT WrongTries, CodeUsed FROM QT_ResetCode "
                                                      "WHERE ResetUser = ? AND ResetDate = ?"),
                                       day);
        if (!tries)
            db.exec(QStringLiteral("INSERT INTO QT_ResetCode (ResetUser, ResetDate, WrongTries, CodeUsed) VALUES (?, ?, 0, FALSE)"),
                    day);
        // The refusals commit too, so a wrong try stays counted.
        if (tries && tries->integer(QStringLiteral("WrongTries")) >= kMaxWrongResetTries) {
            result = OpResult::failure(QStringLiteral("验证码错误次数过多,请明天再试！"));
            return;
        }
        const QString expected = resetCode(key, no, today);
        // No row was found on the first try of the day, so the code cannot have been used yet.
        const bool used = tries && tries->flag(QStringLiteral("CodeUsed"));
        // A code already used is treated like a wrong one, with the same message and one more
        // counted try. With WrongTries at 4, a wrong code here makes it 5, and the next attempt is
        // refused above even with the right code.
        if (used || !sameCode(expected, typedCode)) {
            db.exec(QStringLiteral("UPDATE QT_ResetCode SET WrongTries = WrongTries + 1 WHERE ResetUser = ? AND ResetDate = ?"),
                    day);
            result = OpResult::failure(QStringLiteral("验证码不正确，请重新输入！"));
            return;
        }
        // The code becomes the new password. It is hashed from expected, not from the typed text,
        // so spaces typed around it do not get in.
        db.exec(QStringLiteral("UPDATE users SET user_pass = ? WHERE user_bh = ?"), {HashPassword(expected), no});
        db.exec(QStringLiteral("UPDATE QT_ResetCode SET CodeUsed = TRUE WHERE ResetUser = ? AND ResetDate = ?"), day);
        WriteLog(db, actingOperator, QStringLiteral("工号") + no + QStringLiteral("的密码被初始化！"), QStringLiteral("XGSC"));
        result = OpResult::success(QStringLiteral("密码初始化成功！"));
    });
    return result;
}

OpResult CheckDesignerCode(Database& db, const QString& operatorNo, const QString& typedCode, const QDate& workstationDate) {
    // The date comes from the caller, not the server, and must be the one CodesForSuperUser was
    // given for the two codes to agree. No tries are counted here.
    const QString expected = dailyCode(installationKey(db), kDesignerDomain, workstationDate);
    if (!sameCode(expected, typedCode))
        return OpResult::failure(QStringLiteral("安全码错误！！"));
    WriteLog(db, operatorNo, operatorNo + QStringLiteral("进入设计器，验证码") + typedCode.trimmed(), QStringLiteral("DK"));
    return OpResult::success();
}

bool MayReadInstallationCodes(const Session& session) {
    // operatorNo alone is not enough: a refused login attempt leaves it set.
    return session.loggedIn && session.operatorNo == kSuperUser;
}

InstallationCodes CodesForSuperUser(Database& db, const Session& session, const QString& staffNo,
                                    const QDate& workstationDate) {
    InstallationCodes codes;
    if (!MayReadInstallationCodes(session)) {
        codes.result = OpResult::failure(QStringLiteral("只有超级用户Admin才能查看验证码！"));
        return codes;
    }
    // Reading the codes may create the key if none is stored yet.
    const QByteArray key = installationKey(db);
    codes.keyHex = QString::fromLatin1(key.toHex());
    if (!staffNo.trimmed().isEmpty())
        codes.resetCode = resetCode(key, staffNo.trimmed(), ServerDate(db));
    // Each code is worked out for the date its check uses: the server's for ResetPassword, the
    // workstation's for CheckDesignerCode. With a blank staffNo resetCode stays empty and only
    // this one is given.
    codes.designerCode = dailyCode(key, kDesignerDomain, workstationDate);
    return codes;
}

// Exceptions come back as a failed OpResult, while ReplaceInstallationKey lets them through to its
// caller.
OpResult RotateInstallationKey(Database& db, const Session& session) {
    if (!MayReadInstallationCodes(session))
        return OpResult::failure(kNoRightText);
    try {
        ReplaceInstallationKey(db);
        WriteLog(db, session.operatorNo, QStringLiteral("更换验证码密钥"), QStringLiteral("QTCZ"));
    } catch (const std::exception&) {
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success(QStringLiteral("密钥已更换，以前的验证码全部作废。"));
}

}  // namespace qarvo
