#pragma once
// TFjblscx: 交班历史查询 — recorded shifts that ended in a period and the report of each.

#include "shifts/shift_history.h"
#include "ui/query_window.h"

class QComboBox;
class QProgressBar;
class QTimer;

namespace qarvo {

class HandoverPreview;

class TFjblscx : public QueryWindow {
    Q_OBJECT
public:
    TFjblscx(Database& db, const Session& session, Prompter& prompter, const QString& printerName, QWidget* parent = nullptr);
    // Refuses to open without the right "交班历史".
    int exec() override;
    bool start();  // what exec does before showing: the right and the first search

    void search() override;    // "查找"
    void showShift(int row);   // a click on a grid row
    void print();              // "打印"
    QString shownShift() const { return shownShift_; }

private:
    void tick();

    QString printerName_;
    QString shownShift_;
    QComboBox* operator_;
    QueryTable<ShiftRecord>* grid_;
    HandoverPreview* preview_;
    QProgressBar* progress_;
    QTimer* timer_;
};

}  // namespace qarvo
