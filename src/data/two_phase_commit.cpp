#include "data/two_phase_commit.h"

#include "data/failure_log.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

#include <QRandomGenerator>
#include <optional>

namespace qarvo {

namespace {

const QString kCommit = QStringLiteral("C");
const QString kRollBack = QStringLiteral("A");
// Decisions are kept this long after they were made; a prepared transaction never lives as long.
constexpr int kDecisionDays = 7;

TwoPhaseFaultHook& faultHook() {
    static TwoPhaseFaultHook hook;
    return hook;
}

void fault(TwoPhaseStep step) {
    if (faultHook())
        faultHook()(step);
}

// Letters and digits as they are; anything else as "_" and its UTF-8 bytes in hex.
QString idPart(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 128 && c.isLetterOrNumber()) {
            out += c;
            continue;
        }
        out += QLatin1Char('_');
        out += QString::fromLatin1(QString(c).toUtf8().toHex().toUpper());
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// At most 6 + 16 + 40 + 20 + 60 + 8 + 5 characters: within the server's 200. The nonce keeps it
// unique where a part was cut.
QString globalId(Database& shop, const TwoPhaseLabel& label, const QString& row) {
    const QString nonce = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return QStringLiteral("qarvo:%1:%2:%3:%4:%5")
        .arg(ShopIdentity(shop), idPart(label.station).left(40), idPart(label.kind).left(20), idPart(row).left(60), nonce);
}

// The shop's decision on |gid|: the one recorded, or a rollback recorded now. Waits for a shop
// transaction that is writing the commit decision to end.
QString decide(Database& shop, const QString& gid) {
    QString decision;
    RunWriteTransaction(shop, [&] {
        shop.exec(QStringLiteral("INSERT INTO QT_MemberCommit (Gid, Decision, Created) VALUES (?, ?, ?) ON CONFLICT (Gid) DO NOTHING"),
                  {gid, kRollBack, ServerTime(shop)});
        decision = shop.scalar(QStringLiteral("SELECT Decision FROM QT_MemberCommit WHERE Gid = ?"), {gid}).toString().trimmed();
    });
    return decision;
}

bool stillPrepared(Database& member, const QString& gid) {
    return member.exists(QStringLiteral("SELECT 1 FROM pg_prepared_xacts WHERE gid = ?"), {gid});
}

enum class Settled { Committed, RolledBack, Undecided };

// Applies the shop's decision on |gid| to the member side. Committed/RolledBack: the decision
// (its member side may still be pending when the member server failed; the resolver ends it).
Settled settle(Database& shop, Database& member, const QString& gid) {
    QString decision;
    try {
        decision = decide(shop, gid);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("会员数据库两阶段提交"), error);
        return Settled::Undecided;
    }
    const bool commit = decision == kCommit;
    try {
        if (commit)
            member.commitPrepared(gid);
        else
            member.rollbackPrepared(gid);
    } catch (const std::exception& error) {
        // Another workstation's resolver may have ended it first.
        bool pending = true;
        try {
            pending = stillPrepared(member, gid);
        } catch (const std::exception&) {
        }
        if (pending)
            LogFailure(QStringLiteral("会员数据库两阶段提交"), error);
    }
    return commit ? Settled::Committed : Settled::RolledBack;
}

}  // namespace

void SetTwoPhaseFaultHook(TwoPhaseFaultHook hook) { faultHook() = std::move(hook); }

QString ShopIdentity(Database& shop) {
    const QString query = QStringLiteral("SELECT ShopId FROM QT_Shop WHERE ShopKey = 1");
    QString id = shop.scalar(query).toString().trimmed();
    if (!id.isEmpty())
        return id;
    const QString made = QStringLiteral("%1%2")
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    // Inside a caller's transaction the row joins it; two workstations making it at once keep one.
    shop.exec(QStringLiteral("INSERT INTO QT_Shop (ShopKey, ShopId) VALUES (1, ?) ON CONFLICT (ShopKey) DO NOTHING"), {made});
    return shop.scalar(query).toString().trimmed();
}

void RunTwoDatabaseWrite(Database& shop, Database& member, const TwoPhaseLabel& label, const std::function<QString()>& work) {
    if (&shop == &member) {
        RunWriteTransaction(shop, [&] { work(); });
        return;
    }
    if (shop.inTransaction() || member.inTransaction())
        throw DbError(QStringLiteral("a two-database write cannot join an open transaction"));
    // An earlier write of this shop whose outcome is not known yet is settled first: it may have
    // done what this one is about to do (a group settled), and its prepared rows stay locked.
    try {
        if (ResolveMemberCommits(shop, member).undecided > 0)
            throw OutcomeUnknown(QStringLiteral("an earlier write of this shop is still undecided"));
    } catch (const OutcomeUnknown&) {
        throw;
    } catch (const std::exception& error) {
        throw OutcomeUnknown(QString::fromStdString(error.what()));
    }
    for (int attempt = 1;; ++attempt) {
        QString gid;
        bool prepared = false;
        try {
            Transaction shopTransaction(shop);
            Transaction memberTransaction(member);
            const QString row = work();
            gid = globalId(shop, label, row);
            shop.exec(QStringLiteral("INSERT INTO QT_MemberCommit (Gid, Decision, Created) VALUES (?, ?, ?)"),
                      {gid, kCommit, ServerTime(shop)});
            fault(TwoPhaseStep::BeforePrepare);
            memberTransaction.prepare(gid);
            prepared = true;
            fault(TwoPhaseStep::MemberPrepared);
            shopTransaction.commit();
        } catch (const SimulatedCrash&) {
            throw;
        } catch (const TransactionGivenUp& error) {
            const Settled settled = prepared ? settle(shop, member, gid) : Settled::RolledBack;
            if (settled == Settled::Undecided)
                throw OutcomeUnknown(error.text());
            if (settled == Settled::Committed)
                return;  // the shop had committed after all; settle() committed the member side
            if (attempt == kWriteAttempts)
                throw;
            qInfo("write transaction given up by the server, running it again (%d): %s", attempt, error.what());
            continue;
        } catch (const std::exception& error) {
            if (!prepared)
                throw;
            switch (settle(shop, member, gid)) {
            case Settled::Committed: return;  // as above
            case Settled::RolledBack: throw;
            case Settled::Undecided: throw OutcomeUnknown(QString::fromStdString(error.what()));
            }
        }
        try {
            fault(TwoPhaseStep::ShopCommitted);
            member.commitPrepared(gid);
        } catch (const SimulatedCrash&) {
            throw;
        } catch (const std::exception& error) {
            // Decided and done at the shop: the resolver commits the member side.
            LogFailure(QStringLiteral("会员数据库两阶段提交"), error);
        }
        return;
    }
}

ResolverReport ResolveMemberCommits(Database& shop, Database& member) {
    ResolverReport report;
    if (&shop == &member || member.engine() != Engine::PostgreSQL)
        return report;
    const QString prefix = QStringLiteral("qarvo:") + ShopIdentity(shop) + QLatin1Char(':');
    QStringList prepared;
    for (const Row& row : member.query(QStringLiteral("SELECT gid FROM pg_prepared_xacts WHERE database = current_database() "
                                                      "AND substr(gid, 1, ?) = ? ORDER BY prepared"),
                                       {static_cast<int>(prefix.size()), prefix}))
        prepared << row.text(QStringLiteral("gid"));
    for (const QString& gid : prepared) {
        const Settled settled = settle(shop, member, gid);
        bool pending = settled == Settled::Undecided;
        if (!pending) {
            try {
                pending = stillPrepared(member, gid);
            } catch (const std::exception&) {
                pending = true;
            }
        }
        if (pending)
            ++report.undecided;
        else if (settled == Settled::Committed)
            ++report.committed;
        else
            ++report.rolledBack;
    }
    return report;
}

void ForgetOldMemberDecisions(Database& shop) {
    RunWriteTransaction(shop, [&] {
        shop.exec(QStringLiteral("DELETE FROM QT_MemberCommit WHERE Created < ?"), {ServerTime(shop).addDays(-kDecisionDays)});
    });
}

QString MemberServerProblem(Database& member) {
    if (member.engine() != Engine::PostgreSQL)
        return {};
    const int allowed = member.scalar(QStringLiteral("SELECT setting::integer FROM pg_settings WHERE name = 'max_prepared_transactions'"))
                            .toInt();
    if (allowed > 0)
        return {};
    return QStringLiteral("远程会员数据库服务器未开启两阶段提交(max_prepared_transactions 为 0)，不能连接！\n"
                          "请在服务器的 postgresql.conf 中设置 max_prepared_transactions = 20 并重启数据库服务。");
}

}  // namespace qarvo
