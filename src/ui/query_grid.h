#pragma once
// A result grid declared by its columns: each column's title, the text of its cell taken from a
// row, and its alignment; the grid shows a search's rows, and the line of sums under them.
// The grid keeps the found rows themselves and makes a cell's text only when the view asks for it,
// so a year of rows costs the rows, not an object per cell.

#include "data/money.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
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

// The columns of one kind of row, and the titles above them.
template <typename Row>
struct QueryColumns {
    QStringList titles;
    std::vector<QueryColumn<Row>> columns;
};

template <typename Row>
QueryColumns<Row> Columns(std::vector<QueryColumn<Row>> columns) {
    QStringList titles;
    for (const QueryColumn<Row>& c : columns)
        titles << c.title;
    return {titles, std::move(columns)};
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

template <typename Row>
std::vector<Qt::Alignment> AlignmentsOf(const std::vector<QueryColumn<Row>>& columns) {
    std::vector<Qt::Alignment> alignments;
    for (const QueryColumn<Row>& c : columns)
        alignments.push_back(c.alignment);
    return alignments;
}

// The read-only cells of a grid, asked of its rows as they are shown. Titles stay from the start,
// or come with the rows (and go with them): untitled, the grid has no columns.
class QueryGridModel : public QAbstractTableModel {
public:
    QueryGridModel(QStringList titles, std::vector<Qt::Alignment> alignments, bool titlesStay, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drops the rows, and the titles unless they stay.
    void clearRows();

protected:
    // Replaces the rows by the |count| that |replace| puts in their place, told to the view as
    // rows removed and inserted under titles that stay (their columns keep their widths), or as
    // the whole grid anew, |titled| or not.
    void replaceRows(bool titled, int count, const std::function<void()>& replace);

private:
    virtual int rows() const = 0;
    virtual QString text(int row, int column) const = 0;
    virtual QVariant key(int row) const = 0;  // invalid when the rows have none
    virtual void dropRows() = 0;

    QStringList titles_;
    std::vector<Qt::Alignment> alignments_;
    const bool titlesStay_;
    bool titled_;
};

// The model over one kind of row.
template <typename Row>
class QueryRowsModel final : public QueryGridModel {
public:
    using Key = std::function<QVariant(const Row&)>;

    QueryRowsModel(QueryColumns<Row> columns, bool titlesStay, QObject* parent)
        : QueryGridModel(columns.titles, AlignmentsOf(columns.columns), titlesStay, parent), columns_(std::move(columns.columns)) {}

    void setRows(std::vector<Row> rows, Key key) {
        replaceRows(true, static_cast<int>(rows.size()), [&] {
            rows_ = std::move(rows);
            key_ = std::move(key);
        });
    }

private:
    int rows() const override { return static_cast<int>(rows_.size()); }
    QString text(int row, int column) const override { return columns_[static_cast<size_t>(column)].text(rows_[static_cast<size_t>(row)]); }
    QVariant key(int row) const override { return key_ ? key_(rows_[static_cast<size_t>(row)]) : QVariant(); }
    void dropRows() override {
        rows_.clear();
        rows_.shrink_to_fit();  // a year's rows go back as the grid empties
        key_ = {};
    }

    std::vector<QueryColumn<Row>> columns_;
    std::vector<Row> rows_;
    Key key_;
};

// The model over rows its owner keeps for itself (to print them, say) and reads them in place:
// one copy of a year's rows, not two. The owner replaces its rows, then calls rowsReplaced().
template <typename Row>
class QueryKeptRowsModel final : public QueryGridModel {
public:
    QueryKeptRowsModel(QueryColumns<Row> columns, const std::vector<Row>& rows, QObject* parent)
        : QueryGridModel(columns.titles, AlignmentsOf(columns.columns), true, parent), columns_(std::move(columns.columns)),
          rows_(rows) {}

    void rowsReplaced() {
        replaceRows(true, static_cast<int>(rows_.size()), [this] { shown_ = rows_.size(); });
    }

private:
    int rows() const override { return static_cast<int>(shown_); }
    // Until rowsReplaced(), the count shown may be the old rows': a row no longer there is empty.
    QString text(int row, int column) const override {
        const auto r = static_cast<size_t>(row);
        return r < rows_.size() ? columns_[static_cast<size_t>(column)].text(rows_[r]) : QString();
    }
    QVariant key(int) const override { return {}; }
    void dropRows() override { shown_ = 0; }

    std::vector<QueryColumn<Row>> columns_;
    const std::vector<Row>& rows_;
    size_t shown_ = 0;
};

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

    QTableView* view() const { return view_; }
    QueryGridModel* model() const { return model_; }
    QLabel* footer() const { return footer_; }  // null without sums

    // What a failed search leaves: no rows, and no sums unless they are kept.
    void clear();

protected:
    QueryGrid(QWidget* parent, QueryGridModel* model, const Shape& shape);
    static bool titlesStay(const Shape& shape) { return shape.titles == Titles::Always; }
    // After the model took new rows.
    void shown(const QString& sums);

private:
    Shape shape_;
    QueryGridModel* model_;
    QTableView* view_;
    QLabel* footer_ = nullptr;
};

// A grid of one kind of row.
template <typename Row>
class QueryTable : public QueryGrid {
public:
    using Key = typename QueryRowsModel<Row>::Key;

    QueryTable(QWidget* parent, QueryColumns<Row> columns, const Shape& shape)
        : QueryTable(parent, new QueryRowsModel<Row>(std::move(columns), titlesStay(shape), parent), shape) {}

    // Replaces the rows, kept as they are (moved in when given so); |key| (when given) is the
    // first cell's Qt::UserRole.
    void show(std::vector<Row>&& rows, const QString& sums = {}, Key key = {}) {
        rows_->setRows(std::move(rows), std::move(key));
        shown(sums);
    }
    void show(const std::vector<Row>& rows, const QString& sums = {}, Key key = {}) {
        show(std::vector<Row>(rows), sums, std::move(key));
    }

private:
    QueryTable(QWidget* parent, QueryRowsModel<Row>* rows, const Shape& shape) : QueryGrid(parent, rows, shape), rows_(rows) {}

    QueryRowsModel<Row>* rows_;
};

}  // namespace qarvo
