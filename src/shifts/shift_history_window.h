#pragma once
// TFjblscx: 交班历史查询 — recorded shifts that ended in a period and the report of each.

#include "shifts/shift_history.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QProgressBar;
class QStandardItemModel;
class QTableView;
class QTimeEdit;
class QTimer;

namespace qarvo {

class Database;
class HandoverPreview;
class Prompter;
struct Session;

class TFjblscx : public QDialog {
    Q_OBJECT
public:
    TFjblscx(Database& db, const Session& session, Prompter& prompter, const QString& printerName, QWidget* parent = nullptr);
    // Refuses to open without the right "交班历史".
    int exec() override;
    bool start();  // what exec does before showing: the right and the first search

    void search();             // "查找"
    void showShift(int row);   // a click on a grid row
    void print();              // "打印"
    QString shownShift() const { return shownShift_; }

private:
    void tick();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QString printerName_;
    QString shownShift_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* toDate_;
    QTimeEdit* toTime_;
    QComboBox* operator_;
    QStandardItemModel* model_;
    QTableView* grid_;
    HandoverPreview* preview_;
    QProgressBar* progress_;
    QTimer* timer_;
};

}  // namespace qarvo
