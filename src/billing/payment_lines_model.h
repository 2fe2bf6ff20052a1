#pragma once
// The grid of "付款方式明细" over the lines as read: texts are made only for the cells on screen, so
// a year of payment lines takes tens of megabytes instead of a cell object per value.

#include "billing/payment_lines_query.h"

#include <QAbstractTableModel>

namespace qarvo {

class PaymentLinesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(std::vector<PaymentLine> lines);
    void clear() { setLines({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PaymentLine> lines_;
};

}  // namespace qarvo
