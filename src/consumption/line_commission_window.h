#pragma once
// TFjstcxg: 技师提成 — the commissions of one technician line, changed at checkout.

#include "consumption/consumption_lines.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFjstcxg : public QDialog {
    Q_OBJECT
public:
    TFjstcxg(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line,
             QWidget* parent = nullptr);

    void confirm();

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QString lineNumber_;
    QLineEdit* technicians_;
    QLineEdit* amounts_;
};

}  // namespace qarvo
