#pragma once
// The grid of "结帐单统计" over the bills as read: texts are made only for the cells on screen, and
// the texts that repeat from bill to bill (rooms, operators, schemes) are kept once, so a year of
// bills fits in a modest amount of memory.

#include "data/shared_texts.h"
#include "reports/settled_bills.h"

#include <QAbstractTableModel>
#include <deque>

namespace qarvo {

class SettledBillsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A new search, no rows yet; |searched| false shows no columns either.
    void reset(bool searched = true);
    void clear() { reset(false); }
    // Bills whose paid lists are in |met|'s order (the methods the search met so far).
    void append(std::vector<SettledBill> page, const QStringList& met);
    // The period's methods in their column order (until then, the methods met are the columns).
    void setMethodColumns(const QStringList& methods);
    QString billAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList columns_;     // the method columns shown
    bool columnsFixed_ = false;
    QStringList met_;
    std::vector<int> places_;  // per method column: its place in a bill's paid list
    std::deque<SettledBill> bills_;  // grows by pages without moving a year of bills each time
    SharedTexts shared_;
    bool searched_ = false;
};

}  // namespace qarvo
