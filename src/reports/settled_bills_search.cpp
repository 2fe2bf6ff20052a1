/*
 * Reads settled bills over one cancellable connection in a fixed order: a small first page, the
 * header with methods and sums, then the remaining pages from the same pager. Pages go to the sink
 * as they are read, or are gathered and put into the header's method order at the end.
 * Cancellation is checked between these steps.
 */
#include "reports/settled_bills_search.h"

#include "data/failure_log.h"

namespace qarvo {

SettledBillsResult SearchSettledBills(const ConnectionSettings& settings, const Session& session, const SettledBillsFilter& filter,
                                      SearchControl& control, const SearchProgress& progress, const SettledBillsSink& sink,
                                      SettledBillsPages pages) {
    if (OpResult right = OpenSettledBills(session); !right) {
        SettledBillsResult refused;
        refused.result = right;
        return refused;
    }
    return RunCancellableSearch<SettledBillsResult>(settings, control, "SearchSettledBills", [&](Database& db) {
        SettledBillsPager pager(db, filter);
        std::vector<SettledBill> gathered;
        const auto take = [&](std::vector<SettledBill> page) {
            if (sink.page)
                sink.page(std::move(page), pager.methods());
            else
                std::move(page.begin(), page.end(), std::back_inserter(gathered));
        };
        try {
            take(pager.next(pages.first));
            if (control.cancelled())
                return SettledBillsResult{};
            SettledBillsResult out = QuerySettledBillsHeader(db, session, filter);
            if (!out.result || control.cancelled())
                return out;
            if (sink.header)
                sink.header(out);
            // A first page larger than the whole result would otherwise make the rest negative.
            const qint64 rest = std::max<qint64>(0, out.billCount - pages.first);
            // Rounds up and counts the first page: 2450 bills with pages of 50 and 1000 leave
            // 2400, giving 3 more pages and a total of 4.
            const int total = 1 + static_cast<int>((rest + pages.rest - 1) / pages.rest);
            if (progress)
                progress(1, total);
            for (int done = 2; !pager.done() && !control.cancelled(); ++done) {
                take(pager.next(pages.rest));
                if (progress)
                    progress(std::min(done, total), total);
            }
            // Does nothing when the sink took the pages, as gathered is then empty.
            PlacePayments(gathered, MethodPlaces(out.methods, pager.methods()));
            out.bills = std::move(gathered);
            return out;
        } catch (const DbError& e) {
            if (!control.cancelled())
                LogFailure(QStringLiteral("SearchSettledBills"), e);
            SettledBillsResult failed;
            failed.result = OpResult::failure(kOperationFailedText);
            return failed;
        }
    });
}

}  // namespace qarvo
