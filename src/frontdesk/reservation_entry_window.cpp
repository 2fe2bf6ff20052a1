/*
 * Builds the reservation form, fills it from a stored reservation or from the defaults of a new
 * one, and hands the input to SaveReservation. The constructor loads the fields and then the room
 * list; confirm collects both into a draft and the checked room codes. The form checks nothing
 * itself beyond the limits of its input widgets: a refusal comes back with a text and a field, and
 * the form stays open with the focus there. After a successful save the id and the changed rooms
 * are kept for the caller, and the dialog is accepted.
 */
#include "frontdesk/reservation_entry_window.h"

#include "data/prompter.h"
#include "frontdesk/guest_count.h"
#include "frontdesk/reservations.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Puts a number box between two texts; an empty leading text adds no label. The labels are created
// without a parent because Qt gives them one when the row is placed in the form's layout.
QHBoxLayout* minutesRow(const QString& before, QSpinBox* minutes, const QString& after) {
    auto* row = new QHBoxLayout;
    if (!before.isEmpty())
        row->addWidget(new QLabel(before));
    row->addWidget(minutes);
    row->addWidget(new QLabel(after));
    row->addStretch();
    return row;
}

}  // namespace

TFydfjdj::TFydfjdj(Database& db, const Session& session, Prompter& prompter, const QString& id, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), id_(id) {
    setWindowTitle(QStringLiteral("预订房间登记"));
    resize(760, 460);
    auto* layout = new QHBoxLayout(this);

    auto* roomsBox = new QGroupBox(QStringLiteral("可供预订的房间"), this);
    auto* roomsLayout = new QVBoxLayout(roomsBox);
    rooms_ = new QStandardItemModel(0, 3, this);
    rooms_->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("房号"), QStringLiteral("类别")});
    roomGrid_ = new QTableView(roomsBox);
    roomGrid_->setObjectName(QStringLiteral("rooms"));
    roomGrid_->setModel(rooms_);
    roomGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    roomGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    roomGrid_->verticalHeader()->hide();
    roomGrid_->horizontalHeader()->setStretchLastSection(true);
    roomsLayout->addWidget(roomGrid_);
    layout->addWidget(roomsBox, 2);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    phone_ = new QLineEdit(this);
    phone_->setObjectName(QStringLiteral("phone"));
    phone_->setMaxLength(20);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(50);
    telephone_ = new QLineEdit(this);
    telephone_->setMaxLength(20);
    arrival_ = new QDateTimeEdit(this);
    arrival_->setObjectName(QStringLiteral("arrival"));
    arrival_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    persons_ = new QSpinBox(this);
    // The lower limit of 1 matches SaveReservation, which stores at least one person.
    persons_->setRange(1, kMostGuests);
    wake_ = new QSpinBox(this);
    wake_->setRange(0, 100000);
    hold_ = new QSpinBox(this);
    hold_->setRange(0, 100000);
    way_ = new QComboBox(this);
    way_->addItem(QStringLiteral("电话预订"));
    remark_ = new QPlainTextEdit(this);
    remark_->setFixedHeight(70);
    form->addRow(QStringLiteral("预订手机："), phone_);
    form->addRow(QStringLiteral("预 订 人："), name_);
    form->addRow(QStringLiteral("固定电话："), telephone_);
    form->addRow(QStringLiteral("预抵时间："), arrival_);
    form->addRow(QStringLiteral("预订人数："), persons_);
    form->addRow(QStringLiteral("未到提前："), minutesRow({}, wake_, QStringLiteral("分提醒")));
    form->addRow(QStringLiteral("预抵时间："), minutesRow({}, hold_, QStringLiteral("分后自动取消预订")));
    form->addRow(QStringLiteral("预订方式："), way_);
    form->addRow(QStringLiteral("备注说明："), remark_);
    right->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("确认"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {ok_, close}) {
        // Qt makes push buttons in a dialog auto-default, so Enter in a field could click one of
        // them. With that off, Enter is left to the EnterOrder set up below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(ok_, &QPushButton::clicked, this, &TFydfjdj::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    right->addLayout(buttons);
    layout->addLayout(right, 3);
    // The list gives the order of the fields and has to follow the rows of the form. The object is
    // owned by the dialog, so the captured this stays valid as long as it lives.
    new EnterOrder({phone_, name_, telephone_, arrival_, persons_, wake_, hold_, way_, remark_}, [this] { confirm(); }, this);

    // An id whose row can't be loaded is handled like an empty one: the form starts with the
    // defaults of a new reservation.
    const std::optional<Reservation> shown = id_.isEmpty() ? std::nullopt : LoadReservation(db_, id_);
    const Reservation r = shown ? *shown : NewReservation(db_);
    phone_->setText(r.phone);
    name_->setText(r.name);
    telephone_->setText(r.telephone);
    arrival_->setDateTime(r.arrival);
    persons_->setValue(r.persons);
    wake_->setValue(r.wakeMinutes);
    hold_->setValue(r.holdMinutes);
    remark_->setPlainText(r.remark);
    // Has to come before fillRooms, which passes id_ on to find the reservation's own rooms, and
    // before confirm, which puts it into the draft. Cleared, it makes both treat the entry as new.
    if (!shown)
        id_.clear();
    fillRooms({});
    phone_->setFocus();
}

// Free rooms, and the edited reservation's own rooms; |keep| stays checked where still offered.
void TFydfjdj::fillRooms(const QStringList& keep) {
    // The list is rebuilt from the database on each call, so a room that was taken since the last
    // call disappears and its check mark with it.
    rooms_->removeRows(0, rooms_->rowCount());
    for (const ReservableRoom& room : ReservableRooms(db_, id_)) {
        auto* pick = new QStandardItem;
        pick->setCheckable(true);
        pick->setCheckState(room.checked || keep.contains(room.code) ? Qt::Checked : Qt::Unchecked);
        // The first cell shows only the check box and carries the room code as hidden data;
        // confirm reads the code from there, not from the visible column.
        pick->setData(room.code, Qt::UserRole);
        rooms_->appendRow({pick, ReadOnlyCell(room.code), ReadOnlyCell(room.typeName)});
    }
    roomGrid_->resizeColumnsToContents();
}

void TFydfjdj::confirm() {
    // State, locked flag and initials are not set in the draft. SaveReservation does not read them
    // from it: it takes the state from the stored row and works out the initials from the name.
    Reservation draft;
    draft.id = id_;
    draft.phone = phone_->text();
    draft.name = name_->text();
    draft.telephone = telephone_->text();
    draft.arrival = arrival_->dateTime();
    draft.persons = persons_->value();
    draft.wakeMinutes = wake_->value();
    draft.holdMinutes = hold_->value();
    draft.way = way_->currentText();
    draft.remark = remark_->toPlainText();
    QStringList rooms;
    for (int row = 0; row < rooms_->rowCount(); ++row)
        if (rooms_->item(row, 0)->checkState() == Qt::Checked)
            rooms << rooms_->item(row, 0)->data(Qt::UserRole).toString();
    // Keeps a second click on the button from starting another save while this one is running; the
    // save is given the prompter and may have to wait for an answer.
    ok_->setEnabled(false);
    const ReservationSaved saved = SaveReservation(db_, session_, prompter_, draft, rooms);
    ok_->setEnabled(true);
    if (!saved.result) {
        // A refusal without a text is not announced, but the form still stays open.
        if (!saved.result.message.isEmpty())
            prompter_.info(saved.result.message);
        // The focus tells what to correct. None also covers a missing right and a failed
        // transaction, where no single field is to blame; the room list is then read again with
        // the user's choice passed as the rooms to keep.
        switch (saved.focus) {
        case ReservationField::Persons: persons_->setFocus(); break;
        case ReservationField::Phone: phone_->setFocus(); break;
        case ReservationField::Name: name_->setFocus(); break;
        case ReservationField::Arrival: arrival_->setFocus(); break;
        case ReservationField::Rooms:
            roomGrid_->setFocus();
            roomGrid_->selectRow(0);
            break;
        case ReservationField::None: fillRooms(rooms); break;  // a room was taken meanwhile
        }
        return;
    }
    // Both values must be set before accept ends exec, since the caller reads them right after it
    // returns.
    savedId_ = saved.id;
    changed_ = saved.rooms;
    accept();
}

}  // namespace qarvo
