#pragma once
// The settled-bill search as a long search: a month at a time on a connection of its own, so the
// window stays usable and "取消" can stop it.

#include "reports/search_control.h"
#include "reports/settled_bills.h"

namespace qarvo {

struct ConnectionSettings;

// Chunk results joined into one: new method columns are added in the order met, footers added up.
void MergeSettledBills(SettledBillsResult& into, const SettledBillsResult& chunk);

// Opens its own connection from |settings|. A cancelled search returns a failure with an empty
// message and no rows, whatever the chunks before had found.
SettledBillsResult SearchSettledBills(const ConnectionSettings& settings, const Session& session, const SettledBillsFilter& filter,
                                      SearchControl& control, const SearchProgress& progress = {});

}  // namespace qarvo
