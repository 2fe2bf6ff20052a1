#pragma once
// The period-and-grid query windows are declared on this: title, size and the right to open;
// the period pickers and filter fields; result grids (ui/query_grid.h); the button row with
// "查找", "导出" and the way out; and the query, run on the window's connection or on a worker
// that "取消" stops. The rules and sums stay in the logic the query calls.

#include "data/result.h"
#include "ui/button_row.h"
#include "ui/period_fields.h"
#include "ui/query_grid.h"
#include "ui/search_runner.h"

#include <QDialog>
#include <QSize>
#include <memory>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

struct QueryWindowSetup {
    QString title;
    QSize size;
    std::function<OpResult(const Session&)> right;  // asked before opening; none: open to all
    // The window searches as it is made: a failure says nothing until the window is shown.
    bool quietWhileHidden = false;
};

class QueryWindow : public QDialog {
public:
    ~QueryWindow() override;
    // Refuses to open without the window's right.
    int exec() override;

protected:
    QueryWindow(Database& db, const Session& session, Prompter& prompter, QueryWindowSetup setup, QWidget* parent);

    // The right, its refusal told.
    bool mayOpen();

    // Today to the second, both ends; made at the first call.
    PeriodFields& period();
    // A grid of fields with "起始时间：" and "截至时间：" on its first row, in four cells.
    QGridLayout* periodGrid();
    ReportPeriod searchPeriod() const;  // what the pickers hold
    QComboBox* choiceField(const QStringList& items, const char* name = nullptr);
    QLineEdit* textField(const char* name = nullptr);
    // Captions (on the right of their cells), each followed by its field, on |grid|.
    struct Field {
        int row, column;
        const char* caption;  // UTF-8
        QWidget* field;
    };
    void addFields(QGridLayout* grid, std::initializer_list<Field> fields);

    template <typename Row>
    QueryTable<Row>* addTable(QueryColumns<Row> columns, const QueryGrid::Shape& shape) {
        return new QueryTable<Row>(this, std::move(columns), shape);
    }

    ButtonAction searchButton();  // "查找"
    ButtonAction exportButton(QTableView* grid, int kind = 0);  // "导出"
    ButtonAction closeButton(const QString& caption = QStringLiteral("退出"));
    // Adds the buttons to |row| after a stretch, or after the search's progress and "取消" when
    // the window runs its query on a worker.
    void addButtons(QHBoxLayout* row, const std::vector<ButtonAction>& buttons);
    QHBoxLayout* buttonRow(const std::vector<ButtonAction>& buttons);
    // The usual arrangement: the fields, |grid| with its sums, then "查找", "导出" and "退出".
    void arrangeAsUsual(QGridLayout* fields, QueryGrid* grid);

    // The window's "查找".
    virtual void search() = 0;

    // Tells a failed outcome (nothing when it has no message, or the window keeps quiet).
    void tell(const OpResult& result);

    // Shows a finished search in |table|: its rows (moved in when given so) and sums, or, when it
    // failed, what is told.
    template <typename Row, typename Found, typename Rows>
    bool showFound(QueryTable<Row>* table, const Found& found, Rows&& rows, const QString& sums = {}) {
        if (!found.result) {
            table->clear();
            tell(found.result);
            return false;
        }
        table->show(std::forward<Rows>(rows), sums);
        return true;
    }

    // The runner of worker searches, made by addRunner(); before the button row, which shows its
    // progress and "取消".
    SearchRunner* addRunner();
    SearchRunner* runner() const { return runner_; }
    bool searching() const { return runner_ && runner_->running(); }

    // Runs |query| on a worker (with its own connection), then |show| on the window's thread;
    // a cancelled search shows as found nothing, with no message.
    template <typename Found>
    void runOnWorker(std::function<Found(SearchControl&, const SearchProgress&)> query, std::function<void(const Found&)> show) {
        addRunner()->start([query = std::move(query), show = std::move(show)](SearchControl& control, const SearchProgress& progress) {
            Found found = query(control, progress);
            return SearchRunner::Finish([found = std::move(found), show](bool cancelled) {
                if (!cancelled)
                    return show(found);
                Found nothing;
                nothing.result = CancelledSearch();
                show(nothing);
            });
        });
    }

    Database& db_;
    const Session& session_;
    Prompter& prompter_;

private:
    QueryWindowSetup setup_;
    std::unique_ptr<PeriodFields> period_;
    SearchRunner* runner_ = nullptr;
};

}  // namespace qarvo
