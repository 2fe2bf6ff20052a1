#pragma once
// Who may look at the owner's pages: the operators' own staff numbers and passwords, a lock after
// repeated wrong tries, and the sessions of those who got in. Everything here lives in memory
// only; nothing is written to the shop's database.

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace qarvo {

class Database;

using OwnerClock = std::function<std::chrono::system_clock::time_point()>;
OwnerClock SystemOwnerClock();

inline const QString kOwnerLoginFailedText = QStringLiteral("工号或密码错误！");
inline const QString kOwnerLockedText = QStringLiteral("错误次数过多，请15分钟后再试！");
inline const QString kOwnerNoPasswordText = QStringLiteral("该操作员没有设置密码，不能远程查看！");

// An operator's staff number and password, checked as the desk's login checks them, reading only.
// Every refusal reads the same, so the form does not tell which staff numbers exist; an operator
// without a password is refused (the desk's "empty matches empty" is for the desk only).
OpResult CheckOwnerPassword(Database& db, const QString& staffNo, const QString& password);

// Wrong tries per (staff number, address) pair and per address. Five wrong tries of a pair lock
// that pair for 15 minutes; twenty from one address, over any staff numbers, lock the address.
class LoginThrottle {
public:
    static constexpr int kPairTries = 5;
    static constexpr int kAddressTries = 20;
    static constexpr std::chrono::minutes kLockTime{15};

    explicit LoginThrottle(OwnerClock clock) : clock_(std::move(clock)) {}
    bool locked(const QString& staffNo, const QString& address);
    void failed(const QString& staffNo, const QString& address);
    void succeeded(const QString& staffNo, const QString& address);

private:
    struct Tries {
        int count = 0;
        std::chrono::system_clock::time_point first;
    };
    bool over(std::map<QString, Tries>& table, const QString& key, int limit, std::chrono::system_clock::time_point now);
    void count(std::map<QString, Tries>& table, const QString& key, std::chrono::system_clock::time_point now);
    void forgetOld(std::chrono::system_clock::time_point now);

    OwnerClock clock_;
    std::mutex mutex_;
    std::map<QString, Tries> pairs_;
    std::map<QString, Tries> addresses_;
};

struct OwnerSession {
    QString staffNo;
    QString csrfToken;  // the logout form's
    std::chrono::system_clock::time_point expires;
};

// Sessions by a random token (the cookie); each lasts 12 hours from login and ends at logout.
class SessionStore {
public:
    static constexpr std::chrono::hours kLifetime{12};
    static constexpr std::size_t kMaxSessions = 1000;

    explicit SessionStore(OwnerClock clock) : clock_(std::move(clock)) {}
    // Returns the new session's token.
    QString open(const QString& staffNo);
    std::optional<OwnerSession> find(const QString& token);
    void close(const QString& token);

private:
    OwnerClock clock_;
    std::mutex mutex_;
    std::map<QString, OwnerSession> sessions_;  // by token
};

// 32 random bytes as 64 hex digits.
QString RandomToken();
// Comparison that takes as long whatever the first difference.
bool SameToken(const QString& a, const QString& b);

// The rights of |staffNo| read afresh, for one page request: a right taken away, or an operator
// stopped, takes effect at once. Fails when the operator is no longer usable.
OpResult LoadOwnerRights(Database& db, const QString& staffNo, Session& session);

}  // namespace qarvo
