#pragma once
// TFxfzz: 消费转账 — moves part or all of a line to another occupied room.

#include "consumption/consumption_lines.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFxfzz : public QDialog {
    Q_OBJECT
public:
    TFxfzz(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line,
           QWidget* parent = nullptr);
    bool movedTechnicians() const { return movedTechnicians_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    qint64 rowKey_;
    bool movedTechnicians_ = false;
    QLineEdit* quantity_;
    QLineEdit* target_;
};

}  // namespace qarvo
