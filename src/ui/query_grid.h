#pragma once
// A result grid declared by its columns: each column's title, the text of its cell taken from a
// row, and its alignment; the grid shows a search's rows, and the line of sums under them.

#include "data/money.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStandardItem>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QStandardItemModel;
class QTableView;
class QWidget;

namespace qarvo {

// Money and numbers sit on the right of their cells.
inline constexpr Qt::Alignment kFiguresAlignment = Qt::AlignRight | Qt::AlignVCenter;

// A time to the second; empty when unset.
QString GridTimeText(const QDateTime& at);
// Two decimals.
QString GridNumberText(double value);

template <typename Row>
struct QueryColumn {
    QString title;
    std::function<QString(const Row&)> text;
    Qt::Alignment alignment = {};  // none: the grid's own
};

// The cells of one row, and the titles above them.
template <typename Row>
struct QueryColumns {
    QStringList titles;
    std::function<QList<QStandardItem*>(const Row&)> cells;
};

QStandardItem* QueryCell(const QString& text, Qt::Alignment alignment);

template <typename Row>
QueryColumns<Row> Columns(std::vector<QueryColumn<Row>> columns) {
    QStringList titles;
    for (const QueryColumn<Row>& c : columns)
        titles << c.title;
    return {titles, [columns = std::move(columns)](const Row& row) {
                QList<QStandardItem*> cells;
                for (const QueryColumn<Row>& c : columns)
                    cells << QueryCell(c.text(row), c.alignment);
                return cells;
            }};
}

// Columns of one field of the row; |title| is UTF-8.
template <typename Row>
QueryColumn<Row> TextColumn(const char* title, QString Row::*field) {
    return {QString::fromUtf8(title), [field](const Row& r) { return r.*field; }};
}

template <typename Row>
QueryColumn<Row> TimeColumn(const char* title, QDateTime Row::*field) {
    return {QString::fromUtf8(title), [field](const Row& r) { return GridTimeText(r.*field); }};
}

template <typename Row>
QueryColumn<Row> MoneyColumn(const char* title, Money Row::*field, Qt::Alignment alignment = kFiguresAlignment) {
    return {QString::fromUtf8(title), [field](const Row& r) { return (r.*field).toString(); }, alignment};
}

template <typename Row>
QueryColumn<Row> NumberColumn(const char* title, double Row::*field, Qt::Alignment alignment = kFiguresAlignment) {
    return {QString::fromUtf8(title), [field](const Row& r) { return GridNumberText(r.*field); }, alignment};
}

template <typename Row>
Money SumOf(const std::vector<Row>& rows, Money Row::*field) {
    Money sum;
    for (const Row& row : rows)
        sum += row.*field;
    return sum;
}

// The grid, its model and (when the window shows sums) the footer line; owned by the window.
class QueryGrid : public QObject {
public:
    // Titled from the start, or only once a search has found (a failed search leaves no titles).
    enum class Titles { Always, WithRows };
    // Whether a failed search clears the footer or leaves the last sums.
    enum class FailedSums { Cleared, Kept };

    struct Shape {
        const char* name = nullptr;  // the grid's object name
        Titles titles = Titles::Always;
        bool rowNumbers = true;
        bool fitColumns = true;  // the columns fit their contents after each search
        bool footer = false;
        const char* footerName = nullptr;
        FailedSums failedSums = FailedSums::Cleared;
    };

    QueryGrid(QWidget* parent, const QStringList& titles, const Shape& shape);

    QTableView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }
    QLabel* footer() const { return footer_; }  // null without sums

    // What a failed search leaves: no rows, and no sums unless they are kept.
    void clear();

protected:
    void showCells(const std::vector<QList<QStandardItem*>>& rows, const QString& sums);

private:
    QStringList titles_;
    Shape shape_;
    QStandardItemModel* model_;
    QTableView* view_;
    QLabel* footer_ = nullptr;
};

// A grid of one kind of row.
template <typename Row>
class QueryTable : public QueryGrid {
public:
    QueryTable(QWidget* parent, QueryColumns<Row> columns, const Shape& shape)
        : QueryGrid(parent, columns.titles, shape), columns_(std::move(columns)) {}

    // Replaces the rows; |key| (when given) goes into the first cell's Qt::UserRole.
    void show(const std::vector<Row>& rows, const QString& sums = {},
              const std::function<QVariant(const Row&)>& key = {}) {
        std::vector<QList<QStandardItem*>> cells;
        cells.reserve(rows.size());
        for (const Row& row : rows) {
            cells.push_back(columns_.cells(row));
            if (key)
                cells.back().front()->setData(key(row), Qt::UserRole);
        }
        showCells(cells, sums);
    }

private:
    QueryColumns<Row> columns_;
};

}  // namespace qarvo
