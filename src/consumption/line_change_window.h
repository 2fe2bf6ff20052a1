#pragma once
// TFxfxg: 消费修改 — price, attendant, technicians and turn kind of a pending line.
// TFxftd: 消费退单 — returns part or all of a line.

#include "admin/desk_dialog_window.h"
#include "consumption/line_changes.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFxfxg : public DeskDialog {
    Q_OBJECT
public:
    TFxfxg(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line,
           QWidget* parent = nullptr);

    // After Accepted: the line's technicians, for the board.
    const QStringList& technicians() const { return technicians_; }

private:
    void confirm() override;

    qint64 rowKey_;
    QLineEdit* price_;
    QLineEdit* technicianBox_ = nullptr;
    QComboBox* turn_ = nullptr;
    QLineEdit* attendant_;
    QStringList technicians_;
};

class TFxftd : public QDialog {
    Q_OBJECT
public:
    TFxftd(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line,
           QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    qint64 rowKey_;
    QLineEdit* quantity_;
    QComboBox* reason_;
};

}  // namespace qarvo
