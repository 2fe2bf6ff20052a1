#include "ui/query_grid.h"

#include "ui/form_keys.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

namespace qarvo {

QString GridTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QString GridNumberText(double value) { return QString::number(value, 'f', 2); }

QStandardItem* QueryCell(const QString& text, Qt::Alignment alignment) {
    QStandardItem* cell = ReadOnlyCell(text);
    if (alignment)
        cell->setTextAlignment(alignment);
    return cell;
}

QueryGrid::QueryGrid(QWidget* parent, const QStringList& titles, const Shape& shape)
    : QObject(parent), titles_(titles), shape_(shape) {
    model_ = new QStandardItemModel(parent);
    if (shape_.titles == Titles::Always)
        model_->setHorizontalHeaderLabels(titles_);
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
    if (shape_.titles == Titles::Always)
        model_->removeRows(0, model_->rowCount());
    else
        model_->clear();
    if (footer_ && shape_.failedSums == FailedSums::Cleared)
        footer_->clear();
}

void QueryGrid::showCells(const std::vector<QList<QStandardItem*>>& rows, const QString& sums) {
    if (shape_.titles == Titles::Always) {
        model_->removeRows(0, model_->rowCount());
    } else {
        model_->clear();
        model_->setHorizontalHeaderLabels(titles_);
    }
    for (const QList<QStandardItem*>& row : rows)
        model_->appendRow(row);
    if (footer_)
        footer_->setText(sums);
    if (shape_.fitColumns)
        view_->resizeColumnsToContents();
}

}  // namespace qarvo
