/*
 * Serves payment lines to a table view as read-only text, formatting a cell only when the view
 * asks for it. setLines replaces the whole content at once, and data and headerData both follow
 * the column order fixed in columns().
 */
#include "billing/payment_lines_model.h"

namespace qarvo {

namespace {

// The position is the column number: cellText's cases and the right alignment of column 1, the
// amount, must change together with this list.
const QStringList& columns() {
    static const QStringList names{QStringLiteral("付款方式"), QStringLiteral("付款金额"), QStringLiteral("付款时间"),
                                   QStringLiteral("操作员"),   QStringLiteral("收银点"),   QStringLiteral("交班时间"),
                                   QStringLiteral("交班班次"), QStringLiteral("日结时间")};
    return names;
}

QString timeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QString cellText(const PaymentLine& line, int column) {
    switch (column) {
    case 0: return line.method;
    case 1: return line.amount.toString();
    case 2: return timeText(line.paidAt);
    case 3: return line.operatorNo;
    case 4: return line.station;
    case 5: return timeText(line.handedOverAt);
    case 6: return line.shift;
    case 7: return timeText(line.closedAt);
    default: return {};
    }
}

}  // namespace

void PaymentLinesModel::setLines(std::vector<PaymentLine> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    // Gives back the spare capacity a vector keeps after growing line by line, which adds up over
    // very long lists.
    lines_.shrink_to_fit();
    endResetModel();
}

// A valid parent means a cell is asked for its children; a flat table must answer 0 there.
int PaymentLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(lines_.size()); }

int PaymentLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(columns().size()); }

QVariant PaymentLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    return cellText(lines_[static_cast<size_t>(index.row())], index.column());
}

QVariant PaymentLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // value() returns an empty text for a section out of range, where indexing would assert.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columns().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace qarvo
