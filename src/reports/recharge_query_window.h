#pragma once
// TFczdcx: 充值单查询 — recharge records with their members.

#include "reports/detail_queries.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class PeriodFields;
class Prompter;

class TFczdcx : public QDialog {
    Q_OBJECT
public:
    TFczdcx(Database& db, Prompter& prompter, QWidget* parent = nullptr);
    ~TFczdcx() override;
    void search();  // "查找"

private:
    Database& db_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    QComboBox* introducer_;
    QComboBox* operator_;
    QLineEdit* text_;
    QStandardItemModel* model_;
    QTableView* grid_;
    QLabel* footer_;
};

}  // namespace qarvo
