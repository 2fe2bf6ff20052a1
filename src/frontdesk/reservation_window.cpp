/*
 * Shows the reservations of one state, filtered by a keyword, in a grid with the selected
 * reservation's rooms beside it. The selected row's id, read through currentId(), drives the side
 * panel and the edit, delete, cancel and arrival actions. A change that goes through is passed to
 * the desk callbacks with the rooms it touched, and then search() reloads the grid from the
 * database. The rules of the operations live in the reservation functions; this window shows their
 * messages and acts on their flags.
 */
#include "frontdesk/reservation_window.h"

#include "data/prompter.h"
#include "frontdesk/reservation_entry_window.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

// The database, session and prompter are kept as references, so they must outlive the window; the
// desk callbacks are owned by it.
TFfjyd::TFfjyd(Database& db, const Session& session, Prompter& prompter, ReservationDesk desk, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), desk_(std::move(desk)) {
    setWindowTitle(QStringLiteral("房间预订"));
    setWindowState(Qt::WindowMaximized);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("state"));
    // The order must follow ReservationState, because search() passes the combo index straight on
    // as the state: index 1 lists the cancelled reservations.
    state_->addItems({QStringLiteral("有效预订的"), QStringLiteral("预订取消的"), QStringLiteral("预订到达的")});
    bar->addWidget(state_);
    bar->addWidget(new QLabel(QStringLiteral("查找关键字"), this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setMaxLength(50);
    bar->addWidget(search_);
    AddButtons(bar, this,
               {{QStringLiteral("查询"), [this] { search(); }},
                {QStringLiteral("添加预订"), [this] { edit(QString()); }},
                {QStringLiteral("修改预订"), [this] { edit(currentId()); }},
                {QStringLiteral("删除预订"), [this] { changeCurrent(DeleteReservation); }},
                {QStringLiteral("取消预订"), [this] { changeCurrent(CancelReservation); }},
                {QStringLiteral("预订抵达"), [this] { arrive(); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(this);
    auto* pages = new QTabWidget(splitter);
    reservations_ = new QStandardItemModel(0, 9, this);
    reservations_->setHorizontalHeaderLabels({QStringLiteral("预订手机"), QStringLiteral("预订电话"), QStringLiteral("预订人/单位"),
                                              QStringLiteral("人数"), QStringLiteral("预抵时间"), QStringLiteral("取消"),
                                              QStringLiteral("提醒"), QStringLiteral("预订备注"), QStringLiteral("预订方式")});
    grid_ = MakeReadOnlyGrid(reservations_, pages);
    grid_->setObjectName(QStringLiteral("reservations"));
    pages->addTab(grid_, QStringLiteral("有效预定客户信息"));
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    caption_ = new QLabel(QStringLiteral("无预订信息"), side);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setWordWrap(true);
    sideLayout->addWidget(caption_);
    rooms_ = new QStandardItemModel(0, 1, this);
    rooms_->setHorizontalHeaderLabels({QStringLiteral("预订房间")});
    auto* roomGrid = MakeReadOnlyGrid(rooms_, side);
    roomGrid->setObjectName(QStringLiteral("rooms"));
    roomGrid->horizontalHeader()->setStretchLastSection(true);
    sideLayout->addWidget(roomGrid);
    splitter->addWidget(pages);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    // Connected after the combo is filled and the grid exists: adding the first items moves the
    // index from -1 to 0, which would otherwise run search() on a half-built window. The call
    // below loads the first list instead.
    connect(state_, &QComboBox::currentIndexChanged, this, &TFfjyd::search);
    connect(search_, &QLineEdit::textChanged, this, &TFfjyd::search);
    connect(grid_, &QTableView::doubleClicked, this, [this] { edit(currentId()); });
    connect(grid_, &QTableView::clicked, this, &TFfjyd::showRooms);
    search();
}

// Rebuilds the grid for the chosen state and keyword, then puts the selection back by id, since
// row numbers can shift between two searches.
void TFfjyd::search() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Read before the rows go, because removing them also loses the selection.
    const QString keep = currentId();
    reservations_->removeRows(0, reservations_->rowCount());
    for (const Reservation& r : SearchReservations(db_, state_->currentIndex(), search_->text())) {
        QStandardItem* phone = ReadOnlyCell(r.phone);
        // No column shows the id, so it travels on the first cell for the selection to be mapped
        // back to a reservation.
        phone->setData(r.id, Qt::UserRole);
        // Cells must stand in the order of the header labels; the cancel column shows holdMinutes
        // and the reminder column wakeMinutes.
        reservations_->appendRow({phone, ReadOnlyCell(r.telephone), ReadOnlyCell(r.name), ReadOnlyCell(QString::number(r.persons)),
                                  ReadOnlyCell(r.arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                                  ReadOnlyCell(QString::number(r.holdMinutes)), ReadOnlyCell(QString::number(r.wakeMinutes)),
                                  ReadOnlyCell(r.remark), ReadOnlyCell(r.way)});
    }
    grid_->resizeColumnsToContents();
    SelectRowByKey(grid_, keep);
    QGuiApplication::restoreOverrideCursor();
    showRooms();
}

// Empty when no row is selected, which the callers test for.
QString TFfjyd::currentId() const { return SelectedKey(grid_).toString(); }

// Reads the reservation again rather than trusting the grid, so one deleted elsewhere since the
// last search shows the empty caption and no rooms.
void TFfjyd::showRooms() {
    rooms_->removeRows(0, rooms_->rowCount());
    const auto reservation = currentId().isEmpty() ? std::nullopt : LoadReservation(db_, currentId());
    caption_->setText(ReservationPanelCaption(reservation ? &*reservation : nullptr));
    if (!reservation)
        return;
    for (const QString& room : ReservationRooms(db_, reservation->id))
        rooms_->appendRow(ReadOnlyCell(room));
}

// An empty id opens the entry window for a new reservation.
void TFfjyd::edit(const QString& id) {
    TFydfjdj entry(db_, session_, prompter_, id, this);
    if (entry.exec() != QDialog::Accepted)
        return;
    announce(entry.changedRooms());
    search();
    // search() has restored the earlier selection; a new reservation gets its id while saving, so
    // the saved row is selected here and the side panel refreshed once more.
    SelectRowByKey(grid_, entry.savedId());
    showRooms();
}

void TFfjyd::changeCurrent(ReservationChange (*change)(Database&, const Session&, Prompter&, const QString&)) {
    if (currentId().isEmpty())
        return;
    const ReservationChange changed = change(db_, session_, prompter_, currentId());
    if (!changed.result.message.isEmpty())
        prompter_.info(changed.result.message);
    // The flag decides, not the message: a declined question also ends here, with nothing to
    // repaint.
    if (!changed.done)
        return;
    announce(changed.rooms);
    search();
}

// StartArrival() checks, asks and names the room; the check-in callback does the actual work and
// reports whether the room was taken.
void TFfjyd::arrive() {
    const QString id = currentId();
    if (id.isEmpty())
        return;
    const ArrivalStart start = StartArrival(db_, session_, prompter_, id);
    if (!start.result.message.isEmpty())
        prompter_.info(start.result.message);
    if (!start.proceed)
        return;
    // Calling an empty std::function would throw, hence the test first. Rooms are announced after
    // a completed check-in, while the reload below also follows an abandoned one.
    if (desk_.checkIn && desk_.checkIn(start.room, start.typeName, id))
        announce(start.rooms);
    search();
}

void TFfjyd::announce(const QStringList& rooms) {
    if (desk_.roomsChanged && !rooms.isEmpty())
        desk_.roomsChanged(rooms);
}

}  // namespace qarvo
