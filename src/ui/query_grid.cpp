/*
 * Turns rows held by a subclass into the cells of a read-only Qt table, and wraps a view and an
 * optional line of sums around it. The base model reaches the rows through virtual hooks and
 * decides which change signals surround their replacement. New rows go into the model first;
 * shown() then sets the footer and fits the columns, measuring the cells just put in.
 */
#include "ui/query_grid.h"

#include "ui/form_keys.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace qarvo {

QString GridTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QString GridNumberText(double value) { return QString::number(value, 'f', 2); }

QueryGridModel::QueryGridModel(QStringList titles, std::vector<Qt::Alignment> alignments, bool titlesStay, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)), alignments_(std::move(alignments)), titlesStay_(titlesStay),
      titled_(titlesStay) {}

int QueryGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int QueryGridModel::columnCount(const QModelIndex& parent) const {
    // Having no columns is also what hides the titles, since headerData checks its section against
    // this count.
    return parent.isValid() || !titled_ ? 0 : static_cast<int>(titles_.size());
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const Qt::Alignment alignment = alignments_[static_cast<size_t>(index.column())];
        // An alignment without flags gives an invalid variant, which leaves the choice to the
        // view.
        return alignment ? QVariant::fromValue(alignment) : QVariant();
    }
    case Qt::UserRole: return index.column() == 0 ? key(index.row()) : QVariant();
    default: return {};
    }
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void QueryGridModel::clearRows() { replaceRows(false, 0, [this] { dropRows(); }); }

void QueryGridModel::replaceRows(bool titled, int count, const std::function<void()>& replace) {
    if (!titlesStay_) {
        // A reset is needed because titled_ changes the number of columns as well as the rows;
        // both change between begin and end.
        beginResetModel();
        replace();
        titled_ = titled;
        endResetModel();
        return;
    }
    // Titles that stay keep their columns' widths: only the rows go and come.
    if (rows() > 0) {
        // Ranges are inclusive: three old rows are announced as 0 to 2, and rows() must report 0
        // before endRemoveRows.
        beginRemoveRows({}, 0, rows() - 1);
        dropRows();
        endRemoveRows();
    }
    // An insert of nothing would announce the range 0 to -1, so replace() runs here without
    // signals.
    if (count == 0) {
        replace();
        return;
    }
    beginInsertRows({}, 0, count - 1);
    replace();
    endInsertRows();
}

QueryGrid::QueryGrid(QWidget* parent, QueryGridModel* model, const Shape& shape) : QObject(parent), shape_(shape), model_(model) {
    view_ = MakeReadOnlyGrid(model_, parent);
    if (shape_.name)
        view_->setObjectName(QString::fromLatin1(shape_.name));
    if (!shape_.rowNumbers)
        view_->verticalHeader()->hide();
    if (shape_.footer) {
        footer_ = new QLabel(parent);
        if (shape_.footerName)
            footer_->setObjectName(QString::fromLatin1(shape_.footerName));
    }
}

void QueryGrid::clear() {
    model_->clearRows();
    if (footer_ && shape_.failedSums == FailedSums::Cleared)
        footer_->clear();
}

void QueryGrid::shown(const QString& sums) {
    if (footer_)
        footer_->setText(sums);
    if (shape_.fitColumns)
        view_->resizeColumnsToContents();
}

}  // namespace qarvo
