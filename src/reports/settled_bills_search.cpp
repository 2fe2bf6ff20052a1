/*
 * Runs the settled-bill query chunk by chunk and folds the answers into a single result. The right
 * is checked before a connection is opened; then each chunk is queried with the same filter apart
 * from its period, merged, and reported as progress.
 */
#include "reports/settled_bills_search.h"

namespace qarvo {

void MergeSettledBills(SettledBillsResult& into, const SettledBillsResult& chunk) {
    // Maps the chunk's method positions to those in |into|. With A, B in |into| and B, C in the
    // chunk it becomes 1, 2; C is appended and the bills already merged get a zero for it.
    std::vector<size_t> column;
    for (const QString& method : chunk.methods) {
        qsizetype at = into.methods.indexOf(method);
        if (at < 0) {
            at = into.methods.size();
            into.methods << method;
            into.paidSums.push_back(Money());
            for (SettledBill& b : into.bills)
                b.paid.push_back(Money());
        }
        column.push_back(static_cast<size_t>(at));
    }
    for (const SettledBill& b : chunk.bills) {
        SettledBill placed = b;
        // Widened to all methods known so far, since the chunk may lack some of them.
        placed.paid.assign(static_cast<size_t>(into.methods.size()), Money());
        for (size_t m = 0; m < b.paid.size(); ++m)
            placed.paid[column[m]] = b.paid[m];
        into.bills.push_back(std::move(placed));
    }
    for (size_t m = 0; m < chunk.paidSums.size(); ++m)
        into.paidSums[column[m]] += chunk.paidSums[m];
    into.consumption += chunk.consumption;
    into.discount += chunk.discount;
    into.given += chunk.given;
    into.rounding += chunk.rounding;
    into.due += chunk.due;
}

SettledBillsResult SearchSettledBills(const ConnectionSettings& settings, const Session& session, const SettledBillsFilter& filter,
                                      SearchControl& control, const SearchProgress& progress) {
    if (OpResult right = OpenSettledBills(session); !right) {
        SettledBillsResult refused;
        refused.result = right;
        return refused;
    }
    return RunCancellableSearch<SettledBillsResult>(settings, control, "SearchSettledBills", [&](Database& db) {
        const std::vector<ReportPeriod> chunks = MonthChunks(filter.period);
        SettledBillsResult out;
        for (size_t i = 0; i < chunks.size() && !control.cancelled(); ++i) {
            SettledBillsFilter part = filter;
            part.period = chunks[i];
            const SettledBillsResult found = QuerySettledBills(db, session, part);
            // One failed chunk fails the whole search, and the chunks merged before it are
            // dropped.
            if (!found.result)
                return found;
            MergeSettledBills(out, found);
            if (progress)
                progress(static_cast<int>(i + 1), static_cast<int>(chunks.size()));
        }
        return out;
    });
}

}  // namespace qarvo
