#pragma once
// TFxfzz: 消费转账 — moves part or all of a line to another occupied room.

#include "admin/desk_dialog_window.h"
#include "consumption/consumption_lines.h"

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFxfzz : public DeskDialog {
    Q_OBJECT
public:
    TFxfzz(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line,
           QWidget* parent = nullptr);
    bool movedTechnicians() const { return movedTechnicians_; }

private:
    void confirm() override;

    qint64 rowKey_;
    bool movedTechnicians_ = false;
    QLineEdit* quantity_;
    QLineEdit* target_;
};

}  // namespace qarvo
