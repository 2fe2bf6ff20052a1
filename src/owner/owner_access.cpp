/*
 * Decides who may see the owner's pages and keeps them signed in. A password check is paired with
 * a throttle that counts wrong tries, and a session store hands out random tokens with a fixed
 * end. The throttle and the store each guard their maps with their own mutex and take the time
 * from the clock they were given. Rights are not kept in the session; they are loaded separately
 * by staff number.
 */
#include "owner/owner_access.h"

#include "admin/login.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/password_hash.h"

#include <sodium.h>

namespace qarvo {

namespace {

using Clock = std::chrono::system_clock;

}  // namespace

OwnerClock SystemOwnerClock() {
    return [] { return Clock::now(); };
}

OpResult CheckOwnerPassword(Database& db, const QString& staffNo, const QString& password) {
    // A password of spaces only is refused here as well, before the database is asked.
    if (password.trimmed().isEmpty())
        return OpResult::failure(kOwnerNoPasswordText);
    try {
        const LoginOutcome checked = CheckOperatorPassword(db, staffNo, password);
        if (checked.result)
            return OpResult::success();
        // An unknown staff number costs the same hash as a known one.
        if (!db.exists(QStringLiteral("SELECT 1 FROM users WHERE user_bh = ?"), {staffNo.trimmed()})) {
            // Hashed once and kept. The result of the comparison is dropped, since only the time
            // it takes matters.
            static const QString unknown = HashPassword(QStringLiteral("no such operator"));
            PasswordMatches(unknown, password);
        }
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("老板手机查看登录"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::failure(kOwnerLoginFailedText);
}

// ---- LoginThrottle ----

bool LoginThrottle::over(std::map<QString, Tries>& table, const QString& key, int limit, Clock::time_point now) {
    // The caller holds the mutex, as for count() and forgetOld(); std::mutex cannot be locked
    // twice by one thread. A lookup may also erase an entry whose time is up.
    const auto it = table.find(key);
    if (it == table.end())
        return false;
    if (now - it->second.first >= kLockTime) {
        table.erase(it);
        return false;
    }
    return it->second.count >= limit;
}

void LoginThrottle::count(std::map<QString, Tries>& table, const QString& key, Clock::time_point now) {
    Tries& tries = table[key];
    // The time runs from the first wrong try and later ones do not extend it: with tries from
    // 10:00 to 10:04, the fifth locks the pair until 10:15. A wrong try after that starts again at
    // one.
    if (tries.count == 0 || now - tries.first >= kLockTime)
        tries = {0, now};
    ++tries.count;
}

void LoginThrottle::forgetOld(Clock::time_point now) {
    // Bounded memory whatever the number of addresses trying.
    for (auto* table : {&pairs_, &addresses_})
        for (auto it = table->begin(); it != table->end();)
            it = now - it->second.first >= kLockTime ? table->erase(it) : std::next(it);
}

bool LoginThrottle::locked(const QString& staffNo, const QString& address) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    // The line break keeps number and address apart in the key, so that "1" with "23" and "12"
    // with "3" do not share a count.
    return over(pairs_, staffNo.trimmed() + QLatin1Char('\n') + address, kPairTries, now) ||
           over(addresses_, address, kAddressTries, now);
}

void LoginThrottle::failed(const QString& staffNo, const QString& address) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    if (pairs_.size() + addresses_.size() > 100000)
        forgetOld(now);
    count(pairs_, staffNo.trimmed() + QLatin1Char('\n') + address, now);
    count(addresses_, address, now);
}

void LoginThrottle::succeeded(const QString& staffNo, const QString& address) {
    std::lock_guard lock(mutex_);
    // Only the pair is forgiven. The address keeps its count, so one good login does not wipe out
    // wrong tries made there with other numbers.
    pairs_.erase(staffNo.trimmed() + QLatin1Char('\n') + address);
}

// ---- SessionStore ----

QString SessionStore::open(const QString& staffNo) {
    std::lock_guard lock(mutex_);
    const auto now = clock_();
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = it->second.expires <= now ? sessions_.erase(it) : std::next(it);
    // Expired sessions are already gone, so a full store gives up the one that ends soonest.
    // Lifetimes are equal, which makes that the earliest login.
    if (sessions_.size() >= kMaxSessions) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (it->second.expires < oldest->second.expires)
                oldest = it;
        sessions_.erase(oldest);
    }
    const QString token = RandomToken();
    sessions_[token] = OwnerSession{staffNo.trimmed(), RandomToken(), now + kLifetime};
    return token;
}

std::optional<OwnerSession> SessionStore::find(const QString& token) {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end())
        return std::nullopt;
    // A session ends at the exact moment of expiry, and finding it does not prolong it. The caller
    // gets a copy that stays valid after the lock is released.
    if (it->second.expires <= clock_()) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return it->second;
}

void SessionStore::close(const QString& token) {
    std::lock_guard lock(mutex_);
    sessions_.erase(token);
}

// ---- tokens ----

QString RandomToken() {
    // sodium_init returns 1 when the library is already initialised, so only a negative value is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

bool SameToken(const QString& a, const QString& b) {
    const QByteArray x = a.toLatin1();
    const QByteArray y = b.toLatin1();
    // Two empty tokens do not match. Lengths must be equal before sodium_memcmp, which reads the
    // same number of bytes from both.
    if (x.isEmpty() || x.size() != y.size())
        return false;
    return sodium_memcmp(x.constData(), y.constData(), static_cast<size_t>(x.size())) == 0;
}

OpResult LoadOwnerRights(Database& db, const QString& staffNo, Session& session) {
    try {
        if (!db.exists(QStringLiteral("SELECT 1 FROM users WHERE user_bh = ? AND user_ztmc = ?"), {staffNo, QStringLiteral("可用")}))
            return OpResult::failure(kOwnerLoginFailedText);
        session.operatorNo = staffNo;
        if (OpResult rights = LoadPermissions(db, session.permissions, staffNo); !rights)
            return rights;
        // Set last, so a failed load does not mark the session as logged in, although operatorNo
        // may already be filled.
        session.loggedIn = true;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("老板手机查看权限"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
