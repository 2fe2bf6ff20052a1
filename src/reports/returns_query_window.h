#pragma once
// TFxftdcx: 消费退单查询 — the archived lines written by returns.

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

class TFxftdcx : public QDialog {
    Q_OBJECT
public:
    TFxftdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    ~TFxftdcx() override;
    // Refuses to open without the right "消费退单查询".
    int exec() override;
    void search();  // "查找"

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    std::unique_ptr<PeriodFields> period_;
    QComboBox* timeKind_;
    QComboBox* operator_;
    QLineEdit* room_;
    QLineEdit* item_;
    QStandardItemModel* model_;
    QTableView* grid_;
    QLabel* footer_;
};

}  // namespace qarvo
