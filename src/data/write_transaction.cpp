/*
 * Runs a write as one transaction and repeats it when the server gives it up or the connection
 * breaks before COMMIT. With a token, a row goes into op_tokens in the same transaction, so after
 * a lost COMMIT answer that row tells whether the work landed. Tokens that cannot be looked up in
 * time are kept on the Database, and ResolveUnresolvedOperations answers for them later. Since an
 * attempt may be repeated, the work must not rely on anything an earlier attempt left in memory.
 */
#include "data/write_transaction.h"

#include "data/failure_log.h"
#include "data/server_time.h"

#include <QRandomGenerator>
#include <QThread>

namespace qarvo {

namespace {

constexpr int kTokenDays = 90;
// Written only from the thread that runs the transactions.
WriteRetryCounts counts;
// Waits between reconnection attempts while an unknown outcome is looked up (7.5 s in all).
constexpr int kLookupWaitsMs[] = {0, 500, 1000, 2000, 4000};

void writeToken(Database& db, const OperationToken& token) {
    // One time reading dates the new row and sets the cutoff: a token written on 1 April of a
    // common year removes rows from before 1 January.
    const QDateTime at = ServerTime(db);
    // No ON CONFLICT here: if OperationLanded has already marked this token, the insert fails and
    // takes the whole transaction with it.
    db.exec(QStringLiteral("INSERT INTO op_tokens (token, kind, written_key, at) VALUES (?, ?, ?, ?)"),
            {token.id(), token.kind(), token.writtenKey(), at});
    // An indexed range that is empty but once a day: cheap enough for every operation.
    db.exec(QStringLiteral("DELETE FROM op_tokens WHERE at < ?"), {at.addDays(-kTokenDays)});
}

// After a lost COMMIT answer: returns when |token| shows the transaction landed (its after-commit
// steps run then), throws ConnectionLost when it did not land, OutcomeUnresolved when the server
// stays out of reach or the lookup itself fails.
void resolveLostCommit(Database& db, const OperationToken& token, const CommitOutcomeUnknown& error) {
    QString reason = error.text();
    for (const int wait : kLookupWaitsMs) {
        QThread::msleep(wait);
        if (!db.reconnectIfDue(true))
            continue;
        bool landed = false;
        try {
            landed = OperationLanded(db, token);
        } catch (const DbError& lookup) {
            reason = lookup.text();
            // Waiting again helps only when the connection has dropped once more; an error on a
            // live connection ends the lookup as unresolved.
            if (db.connectionLost())
                continue;
            break;
        }
        if (landed) {
            qInfo("commit answer lost; operation %s found", qPrintable(token.id()));
            ++counts.outcomesFound;
            db.runUnresolvedAfterCommit();
            return;
        }
        db.dropUnresolvedAfterCommit();
        ++counts.outcomesNotLanded;
        throw ConnectionLost(QStringLiteral("commit answer lost; operation %1 did not land").arg(token.id()));
    }
    LogFailure(QStringLiteral("op_tokens"),
               QStringLiteral("outcome of %1 %2 (%3) unknown: %4").arg(token.kind(), token.id(), token.writtenKey(), reason));
    // The after-commit steps are given up for good: a later lookup that finds the token only
    // reports it and does not run them.
    db.dropUnresolvedAfterCommit();
    db.addUnresolvedToken({token.id(), token.kind(), token.writtenKey()});
    ++counts.outcomesUnresolved;
    throw OutcomeUnresolved(reason);
}

void runWrite(Database& db, OperationToken* token, const std::function<void()>& work) {
    // Both kinds of rerun share this counter: three give-ups and one lost connection leave a fifth
    // and last attempt.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(db);
            work();
            // Written after the work, which sets the written key, and before the commit, so the
            // row lands or vanishes together with the work.
            if (token)
                writeToken(db, *token);
            transaction.commit();
            return;
        } catch (const TransactionGivenUp& error) {
            // The local Transaction is already unwound here, so one still open belongs to a
            // caller, and only that caller can repeat the whole of it.
            if (db.inTransaction() || attempt == kWriteAttempts)
                throw;
            qInfo("write transaction given up by the server, running it again (%d): %s", attempt, error.what());
        } catch (const CommitOutcomeUnknown& error) {
            if (!token) {
                db.dropUnresolvedAfterCommit();
                throw;
            }
            // What this throws leaves runWrite: the handlers beside this one do not catch it, so a
            // ConnectionLost from the lookup never starts a rerun.
            resolveLostCommit(db, *token, error);
            return;
        } catch (const ConnectionLost& error) {
            // The reconnection is tested last, so it is not tried when the error will be rethrown
            // anyway.
            if (db.inTransaction() || attempt == kWriteAttempts || !db.reconnectIfDue(true))
                throw;
            qInfo("connection lost before commit, running the transaction again (%d): %s", attempt, error.what());
            ++counts.rerunAfterLoss;
        }
    }
}

}  // namespace

WriteRetryCounts WriteRetryCounters() { return counts; }

void WriteOperationToken(Database& db, const OperationToken& token) { writeToken(db, token); }

void TakeRestoreLockShared(Database& db) {
    // The lock lasts until the transaction ends, so it has to be taken inside one; the schema's
    // hash keeps shops in other schemas apart.
    if (db.engine() == Engine::PostgreSQL)
        db.query(QStringLiteral("SELECT pg_advisory_xact_lock_shared(%1, hashtext(current_schema()))").arg(kRestoreLockClass));
}

void RunWriteTransaction(Database& db, const std::function<void()>& work) { runWrite(db, nullptr, work); }

void RunWriteTransaction(Database& db, OperationToken& token, const std::function<void()>& work) {
    runWrite(db, &token, work);
}

OperationToken::OperationToken(QString kind) : kind_(std::move(kind)) {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Each word is padded to 8 hex digits, 0x1f giving 0000001f, so the id is always 32 characters
    // long.
    for (const quint32 word : words)
        id_ += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
}

OperationToken::OperationToken(QString kind, QString id, QString writtenKey)
    : id_(std::move(id)), kind_(std::move(kind)), writtenKey_(std::move(writtenKey)) {}

QStringList ResolveUnresolvedOperations(Database& db) {
    QStringList texts;
    // Of three tokens with the second out of reach, the first yields its text while the second and
    // third go back on the connection.
    std::vector<Database::UnresolvedToken> open = db.takeUnresolvedTokens();
    for (auto it = open.begin(); it != open.end(); ++it) {
        try {
            const bool landed = OperationLanded(db, OperationToken(it->kind, it->id, it->writtenKey));
            const QString what = it->writtenKey.isEmpty() ? it->kind : QStringLiteral("%1（%2）").arg(it->kind, it->writtenKey);
            texts << (landed ? QStringLiteral("连接中断前未确认的%1已经完成，不要重做。").arg(what)
                             : QStringLiteral("连接中断前未确认的%1没有完成，可以重新操作。").arg(what));
            LogFailure(QStringLiteral("op_tokens"), QStringLiteral("%1 %2 %3").arg(it->kind, it->id, landed ? "landed" : "did not land"));
        } catch (const DbError&) {
            for (; it != open.end(); ++it)  // still out of reach: this one and the rest wait
                db.addUnresolvedToken(*it);
            break;
        }
    }
    return texts;
}

bool OperationLanded(Database& db, const OperationToken& token) {
    // The insert waits on a transaction still holding the same token; a NULL key marks the
    // token as never landed.
    const int marked = db.exec(QStringLiteral("INSERT INTO op_tokens (token, kind, written_key, at) VALUES (?, ?, NULL, ?) "
                                              "ON CONFLICT (token) DO NOTHING"),
                               {token.id(), token.kind(), ServerTime(db)});
    // One inserted row means the token was unknown and is now taken. A repeated lookup inserts
    // nothing, finds the NULL key and answers false again.
    if (marked == 1)
        return false;
    return db.exists(QStringLiteral("SELECT 1 FROM op_tokens WHERE token = ? AND written_key IS NOT NULL"), {token.id()});
}

QString OperationFailureText(const QString& message, const std::exception& error) {
    if (dynamic_cast<const OutcomeUnresolved*>(&error))
        return message + QStringLiteral("\n") + kUnresolvedNote;
    if (dynamic_cast<const ConnectionLost*>(&error))
        return message + QStringLiteral("\n") + kNotLandedNote;
    return message;
}

}  // namespace qarvo
