#pragma once
// TFxfsl: 添加消费 — books one item on the room: the "数量" page for goods, "技师" for services.

#include "consumption/consumption_booking.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFxfsl : public QDialog {
    Q_OBJECT
public:
    TFxfsl(Database& db, Session& session, Prompter& prompter, const QString& room, const SellableItem& item,
           QWidget* parent = nullptr);

    // After Accepted: the booked line's number and technicians.
    const BookingOutcome& outcome() const { return outcome_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();
    QLineEdit* fieldFor(BookingField field) const;

    Database& db_;
    Session& session_;
    Prompter& prompter_;
    QString room_;
    SellableItem item_;
    QLineEdit* ticket_;
    QLineEdit* price_;
    QLineEdit* quantity_;
    QLineEdit* technicians_ = nullptr;
    QComboBox* turn_ = nullptr;
    QLineEdit* salesperson_;
    BookingOutcome outcome_;
};

}  // namespace qarvo
