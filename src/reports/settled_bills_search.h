#pragma once
// The settled-bill search as a long search on a connection of its own: a small first page of bills
// at once, then the methods and the footer, then the rest of the bills in large pages, each handed
// over as it is read, so the first rows are on screen at once, the window stays usable and "取消"
// can stop it between pages.

#include "data/search_control.h"
#include "reports/settled_bills.h"

#include <functional>

namespace qarvo {

struct ConnectionSettings;

// Called on the worker. A page's paid lists are in |met|'s order (the methods met so far); the
// header (methods in their column order, footer, count; no bills) comes after the first page.
struct SettledBillsSink {
    std::function<void(const SettledBillsResult& header)> header;
    std::function<void(std::vector<SettledBill> page, const QStringList& met)> page;
};

struct SettledBillsPages {
    int first = kSettledBillsFirstPage;
    int rest = kSettledBillsPage;
};

// Opens its own connection from |settings|. Progress counts pages. A cancelled search returns a
// failure with an empty message and no rows, whatever the pages before had found. Without a sink's
// page the bills are gathered into the result in the header's columns.
SettledBillsResult SearchSettledBills(const ConnectionSettings& settings, const Session& session, const SettledBillsFilter& filter,
                                      SearchControl& control, const SearchProgress& progress = {},
                                      const SettledBillsSink& sink = {}, SettledBillsPages pages = {});

}  // namespace qarvo
