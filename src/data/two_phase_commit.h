#pragma once
// Writes that span a shop's database and the remote member database it shares with other shops.
// The member transaction is prepared on the member server (PREPARE TRANSACTION), the shop
// transaction commits with a decision row naming it, then the member side is committed
// (COMMIT PREPARED). The shop commit is the decision point, whatever the shop's engine: a
// prepared member transaction whose decision row exists is committed, one without is rolled back.
//
// Global id: "qarvo:<shop>:<station>:<kind>:<row>:<nonce>"; <shop> is the shop database's own
// random name (QT_Shop), <station> the cashier station, <kind> what was written (bill, cancel,
// recharge, ...), <row> the bill or ledger row, <nonce> 8 hex digits. Station and row keep
// letters and digits; any other character is written as "_" and its UTF-8 bytes in hex (station
// cut at 40 characters, row at 60).

#include "data/database.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace qarvo {

// A member transaction was prepared and the shop's decision could not be read (its connection
// failed at the commit): the resolver settles it later, and until then the operation may have
// happened or not.
class OutcomeUnknown : public DbError {
public:
    using DbError::DbError;
};
inline const QString kOutcomeUnknownText = QStringLiteral("操作结果尚未确定，系统将自动核对，请稍后刷新再试！");

// Where a fault hook fires: after the work, before the member side is prepared; after the
// prepare, before the shop commits; after the shop commit, before the member side commits.
enum class TwoPhaseStep { BeforePrepare, MemberPrepared, ShopCommitted };

// Thrown by a fault hook: the write stops at once, as if the program had died there (nothing is
// resolved in-process; only the resolver finishes it). Any other error thrown by the hook is a
// failure at that step: before the shop commit it rolls both sides back, after it it stands for a
// member commit that failed (the resolver commits it).
class SimulatedCrash : public std::runtime_error {
public:
    SimulatedCrash() : std::runtime_error("simulated crash") {}
};
using TwoPhaseFaultHook = std::function<void(TwoPhaseStep)>;
void SetTwoPhaseFaultHook(TwoPhaseFaultHook hook);  // empty: none

// The shop database's own name in global ids; made on first use.
QString ShopIdentity(Database& shop);

// What a two-database write wrote, for its global id.
struct TwoPhaseLabel {
    QString station;
    QString kind;
};

// Runs |work| as one write across |shop| and |member|; |work| writes both and returns the row it
// is about (bill number, ledger number). With |member| the same as |shop| it is one ordinary write
// transaction. The resolver runs first; a write of this shop it cannot decide stops this one
// (OutcomeUnknown). Errors of |work| roll both sides back and are rethrown; a failure after the prepare
// is settled at once by the shop's decision: committed (returns), rolled back (rethrown), or not
// readable (OutcomeUnknown). A shop transaction the server gave up is run again, as
// RunWriteTransaction does.
void RunTwoDatabaseWrite(Database& shop, Database& member, const TwoPhaseLabel& label, const std::function<QString()>& work);

// The resolver: every prepared member transaction of this shop is committed when the shop's
// decision row says so or rolled back when it has none (a rollback decision is written first,
// so a shop commit still in flight waits for it or wins before it).
struct ResolverReport {
    int committed = 0;
    int rolledBack = 0;
    int undecided = 0;  // the shop's decision could not be read or applied; tried again next time
};
ResolverReport ResolveMemberCommits(Database& shop, Database& member);

// Decisions older than a week are dropped: no prepared transaction lives that long.
void ForgetOldMemberDecisions(Database& shop);

// The member server's set-up: prepared transactions must be enabled. Empty when fine, else the
// operator's message.
QString MemberServerProblem(Database& member);

}  // namespace qarvo
