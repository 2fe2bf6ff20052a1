#pragma once
// TFxfmxcx: 项目销售明细 — settled or pending lines by time, staff, operator, room and item.

#include "consumption/sales_detail.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTimeEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFxfmxcx : public QDialog {
    Q_OBJECT
public:
    TFxfmxcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without the right "销售明细查询".
    int exec() override;

    void search();  // "查找"
    SalesDetailFilter filter() const;

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QDateEdit* fromDate_;
    QTimeEdit* fromTime_;
    QDateEdit* toDate_;
    QTimeEdit* toTime_;
    QComboBox* timeKind_;
    QComboBox* billKind_;
    QComboBox* technician_;
    QComboBox* attendant_;
    QComboBox* operator_;
    QLineEdit* room_;
    QLineEdit* item_;
    QStandardItemModel* model_;
    QTableView* grid_;
    QLabel* totals_;
};

}  // namespace qarvo
