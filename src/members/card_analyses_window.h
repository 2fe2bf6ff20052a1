#pragma once
// TFkjefx: 卡余额动态分析 — and TFkjeft: 卡金额消费分摊表 — the two card balance analyses of the
// member window, on one shared frame: the search fields, the grid with two-level headings, the
// footer and "查找"/"导出".

#include "members/card_analyses.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;

namespace qarvo {

class AnalysisModel;
class Database;
class PeriodFields;
class Prompter;

class CardAnalysisWindow : public QDialog {
    Q_OBJECT
public:
    virtual void search() = 0;  // "查找"
    QTableView* grid() const { return grid_; }
    QLabel* footer() const { return footer_; }
    QLineEdit* searchText() const { return text_; }

protected:
    CardAnalysisWindow(Database& db, const Session& session, Prompter& prompter, const QString& caption,
                       const QString& title, QWidget* parent);
    // Lays the window out: |fields| above, then "卡号/姓名/拼音码", "会员等级：" and the buttons on
    // the next row of |fields|, |note| (when given), the grid and the footer.
    void build(QGridLayout* fields, int searchRow, QLabel* note = nullptr);
    CardAnalysisFilter filter() const;
    // Shows |rows| rows under |titles|; |cell| gives a cell's text, |amounts| the right-aligned columns.
    void setRows(const QStringList& titles, int rows, std::function<QString(int row, int column)> cell,
                 std::vector<int> amounts);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    AnalysisModel* model_;
    QTableView* grid_;
    QLabel* footer_;

private:
    QString title_;
    QLineEdit* text_;
    QComboBox* level_;
    QStringList levelCodes_;
};

class TFkjefx : public CardAnalysisWindow {
    Q_OBJECT
public:
    TFkjefx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFkjefx() override;
    void search() override;
    void setPeriod(const ReportPeriod& issued);

private:
    void fill(const BalanceAnalysis& analysis);

    std::unique_ptr<PeriodFields> period_;
    ShownAnalysis<BalanceAnalysis> shown_;
};

class TFkjeft : public CardAnalysisWindow {
    Q_OBJECT
public:
    TFkjeft(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFkjeft() override;
    void search() override;
    void setPeriods(const ReportPeriod& issued, const ReportPeriod& spending);

private:
    void fill(const Allocation& allocation);

    std::unique_ptr<PeriodFields> issued_;
    std::unique_ptr<PeriodFields> spending_;
    ShownAnalysis<Allocation> shown_;
};

}  // namespace qarvo
