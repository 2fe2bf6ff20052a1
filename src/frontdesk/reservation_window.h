#pragma once
// TFfjyd: 房间预订 — reservations by state with a search, their rooms in the side panel, and the
// buttons that add, edit, delete, cancel them and start an arrival.

#include "frontdesk/reservations.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

// What the main window does for the reservation window: repaint and announce rooms, and run the
// check-in of an arriving reservation (true when the room was checked in).
struct ReservationDesk {
    std::function<void(const QStringList& rooms)> roomsChanged;
    std::function<bool(const QString& room, const QString& typeName, const QString& reservation)> checkIn;
};

class TFfjyd : public QDialog {
    Q_OBJECT
public:
    TFfjyd(Database& db, const Session& session, Prompter& prompter, ReservationDesk desk, QWidget* parent = nullptr);

    void search();  // "查询"

private:
    void showRooms();
    QString currentId() const;
    void edit(const QString& id);
    // Deletes or cancels the selected reservation and tells the board which rooms it freed.
    void changeCurrent(ReservationChange (*change)(Database&, const Session&, Prompter&, const QString&));
    void arrive();
    void announce(const QStringList& rooms);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    ReservationDesk desk_;
    QComboBox* state_;
    QLineEdit* search_;
    QStandardItemModel* reservations_;
    QTableView* grid_;
    QLabel* caption_;
    QStandardItemModel* rooms_;
};

}  // namespace qarvo
