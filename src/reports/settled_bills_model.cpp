/*
 * Feeds the settled-bill grid with three blocks of columns: the bill number, one column per
 * payment method, then the fixed bill fields. A search starts with reset, and append then adds
 * bills page by page, before and after setMethodColumns fixes the methods. Each bill keeps its
 * payments in the order the search met the methods, so places_ maps a shown method column to an
 * index in that list and has to be rebuilt whenever columns_ or met_ changes. Cell texts are built
 * in data, when a view asks for them.
 */
#include "reports/settled_bills_model.h"

namespace qarvo {

namespace {

// A title's position here is the case number in billCell. Add, move or remove a column in both
// places, or headers and cells drift apart without any error.
const QStringList& billColumns() {
    static const QStringList columns{QStringLiteral("房号"),     QStringLiteral("客户"),     QStringLiteral("消费额"),
                                     QStringLiteral("折优惠"),   QStringLiteral("赠送"),     QStringLiteral("抹零"),
                                     QStringLiteral("应收"),     QStringLiteral("备注"),     QStringLiteral("结账时间"),
                                     QStringLiteral("操作员"),   QStringLiteral("折扣方案"), QStringLiteral("交班时间"),
                                     QStringLiteral("相关房号"), QStringLiteral("修改时间"), QStringLiteral("修改日志")};
    return columns;
}

QString billTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

// The cell of bill column |column| (after the methods) and whether it is an amount.
std::pair<QString, bool> billCell(const SettledBill& b, int column) {
    switch (column) {
    case 0: return {b.room, false};
    case 1: return {b.guest, false};
    case 2: return {b.consumption.toString(), true};
    case 3: return {b.discount.toString(), true};
    case 4: return {b.given.toString(), true};
    case 5: return {b.rounding.toString(), true};
    case 6: return {b.due.toString(), true};
    case 7: return {b.remark, false};
    case 8: return {billTimeText(b.settledAt), false};
    case 9: return {b.operatorNo, false};
    case 10: return {b.scheme, false};
    case 11: return {billTimeText(b.handedOverAt), false};
    case 12: return {b.relatedRooms, false};
    case 13: return {billTimeText(b.changedAt), false};
    case 14: return {b.changeLog, false};
    default: return {QString(), false};
    }
}

}  // namespace

void SettledBillsModel::reset(bool searched) {
    beginResetModel();
    searched_ = searched;
    columns_.clear();
    // Lets the methods met by the next search become columns again until its header arrives.
    columnsFixed_ = false;
    met_.clear();
    places_.clear();
    bills_.clear();
    bills_.shrink_to_fit();
    shared_.clear();
    endResetModel();
}

void SettledBillsModel::setMethodColumns(const QStringList& methods) {
    // The number of columns may change, so this is a full reset. Rows already appended stay, and
    // their paid lists are read through the new places_.
    beginResetModel();
    columns_ = methods;
    columnsFixed_ = true;
    places_ = MethodPlaces(columns_, met_);
    endResetModel();
}

void SettledBillsModel::append(std::vector<SettledBill> page, const QStringList& met) {
    met_ = met;
    // Inserting rows cannot announce new columns to a view, so a change of methods needs a model
    // reset.
    if (!columnsFixed_ && columns_ != met_) {
        beginResetModel();  // only before the header: a page or two at most
        columns_ = met_;
        places_ = MethodPlaces(columns_, met_);
        endResetModel();
    } else {
        places_ = MethodPlaces(columns_, met_);  // a method met late fills its column from here on
    }
    // An empty page would give beginInsertRows a last row before its first. The new method order
    // has been taken over by now.
    if (page.empty())
        return;
    const int first = rowCount();
    // The last row is inclusive: 50 bills added to 100 are rows 100 to 149.
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (SettledBill& b : page) {
        b.room = shared_(b.room);
        b.guest = shared_(b.guest);
        b.remark = shared_(b.remark);
        b.operatorNo = shared_(b.operatorNo);
        b.scheme = shared_(b.scheme);
        b.relatedRooms = shared_(b.relatedRooms);
        b.changeLog = shared_(b.changeLog);
        b.paid.shrink_to_fit();
        bills_.push_back(std::move(b));
    }
    endInsertRows();
}

QString SettledBillsModel::billAt(int row) const {
    return row >= 0 && row < rowCount() ? bills_[static_cast<size_t>(row)].bill : QString();
}

int SettledBillsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(bills_.size());
}

int SettledBillsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !searched_)
        return 0;
    // With 4 methods this is 1 + 4 + 15 = 20 columns.
    return 1 + static_cast<int>(columns_.size()) + static_cast<int>(billColumns().size());
}

QVariant SettledBillsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return {};
    const SettledBill& b = bills_[static_cast<size_t>(index.row())];
    const int column = index.column();
    const int methods = static_cast<int>(columns_.size());
    QString text;
    bool amount = false;
    // With 3 methods, column 0 is the bill, columns 1 to 3 are methods, and column 4 becomes
    // billCell's column 0.
    if (column == 0) {
        text = b.bill;
    } else if (column <= methods) {
        const int place = places_[static_cast<size_t>(column - 1)];
        // A bill read before a method was first met has a shorter paid list, so a missing place
        // shows as a zero amount.
        text = (place >= 0 && static_cast<size_t>(place) < b.paid.size() ? b.paid[static_cast<size_t>(place)] : Money()).toString();
        amount = true;
    } else {
        std::tie(text, amount) = billCell(b, column - 1 - methods);
    }
    if (role == Qt::TextAlignmentRole)
        return amount ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    return text;
}

QVariant SettledBillsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int methods = static_cast<int>(columns_.size());
    if (section == 0)
        return QStringLiteral("账单号");
    if (section <= methods)
        return columns_[section - 1];
    // value() gives an empty title for a section past the last column.
    return billColumns().value(section - 1 - methods);
}

}  // namespace qarvo
