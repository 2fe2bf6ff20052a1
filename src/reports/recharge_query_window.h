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
struct Session;

class TFczdcx : public QDialog {
    Q_OBJECT
public:
    TFczdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFczdcx() override;
    // Refuses to open without the right "充值查询".
    int exec() override;
    void search();  // "查找"

private:
    Database& db_;
    const Session& session_;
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
