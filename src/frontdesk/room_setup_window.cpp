// 客房设置
#include "frontdesk/room_setup_window.h"

#include "admin/permission_check.h"
#include "data/prompter.h"
#include "frontdesk/room_batch_window.h"
#include "frontdesk/room_form_window.h"
#include "frontdesk/room_type_form_window.h"
#include "frontdesk/room_types.h"
#include "frontdesk/rooms.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// A record without a valid time gives an empty cell.
QString setupTimeText(const QDateTime& at) {
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// Builds a right-aligned row in the order given; the caller must add it to a layout. The parent is
// the connection's context, so an action is not called once that page is gone.
QHBoxLayout* buttonRow(QWidget* parent, const std::vector<std::pair<QString, std::function<void()>>>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const auto& [caption, action] : buttons) {
        auto* button = new QPushButton(caption, parent);
        button->setMinimumWidth(button->sizeHint().width() + 16);
        QObject::connect(button, &QPushButton::clicked, parent, action);
        row->addWidget(button);
    }
    return row;
}

}  // namespace

// The models are created before the pages, as each build method hands its model to a grid. Only
// the room page is filled here; the type page is read when its tab is first shown.
TFkfsz::TFkfsz(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("客房设置"));
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1100, 640);
    rooms_ = new QStandardItemModel(this);
    types_ = new QStandardItemModel(this);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->addTab(buildRoomPage(), QStringLiteral("客房设置[F10]"));
    pages_->addTab(buildTypePage(), QStringLiteral("客房类型设置[F10]"));
    layout->addWidget(pages_);
    // Connected after both tabs are added, because adding the first tab already emits
    // currentChanged and would run a query too early. From then on each switch reads the page
    // shown afresh.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            requeryRooms();
        else
            requeryTypes();
    });
    // Push buttons in a QDialog are auto-default, so Enter in a grid could press one of them. The
    // search covers nested children, so it has to come after both pages are built.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    requeryRooms();
}

// The right is checked here and not in the constructor, so a refused operator sees the message but
// never the window. The caller gets the same result as from a cancelled dialog.
int TFkfsz::exec() {
    if (OpResult right = RequirePermission(session_, kRoomSetupRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

QWidget* TFkfsz::buildRoomPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    roomView_ = MakeReadOnlyGrid(rooms_, page);
    layout->addWidget(roomView_);
    layout->addLayout(buttonRow(page, {{QStringLiteral("增加客房"), [this] { addRoom(); }},
                                       {QStringLiteral("批量添加"), [this] { batchAdd(); }},
                                       {QStringLiteral("修改客房信息"), [this] { modifyRoom(); }},
                                       {QStringLiteral("删除客房信息"), [this] { deleteRoom(); }},
                                       {QStringLiteral("刷新"), [this] { requeryRooms(); }},
                                       {QStringLiteral("退出"), [this] { reject(); }}}));
    // A double click takes the same path as the modify button, with the same checks.
    connect(roomView_, &QTableView::doubleClicked, this, [this] { modifyRoom(); });
    return page;
}

QWidget* TFkfsz::buildTypePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    typeView_ = MakeReadOnlyGrid(types_, page);
    layout->addWidget(typeView_);
    layout->addLayout(buttonRow(page, {{QStringLiteral("添加客房类型"), [this] { addType(); }},
                                       {QStringLiteral("修改客房类型"), [this] { modifyType(); }},
                                       {QStringLiteral("删除客房类型"), [this] { deleteType(); }},
                                       {QStringLiteral("刷新"), [this] { requeryTypes(); }}}));
    connect(typeView_, &QTableView::doubleClicked, this, [this] { modifyType(); });
    return page;
}

// Reads the whole register again and selects the room with |selectCode|, if given. clear() drops
// the headers as well as the rows, so the labels are set each time, and their order must match the
// cells appended below.
void TFkfsz::requeryRooms(const QString& selectCode) {
    rooms_->clear();
    rooms_->setHorizontalHeaderLabels({QStringLiteral("客房号"), QStringLiteral("客房名"), QStringLiteral("客房类别"),
                                       QStringLiteral("区域"), QStringLiteral("客房电话"), QStringLiteral("房间锁号"),
                                       QStringLiteral("楼栋号码"), QStringLiteral("楼层"), QStringLiteral("床位"),
                                       QStringLiteral("钟房打印机"), QStringLiteral("包房打印机"), QStringLiteral("门卡"),
                                       QStringLiteral("备注"), QStringLiteral("创建时间"), QStringLiteral("最后修改"),
                                       QStringLiteral("操作员")});
    QVariant select;
    for (const RoomListRow& r : LoadRoomList(db_)) {
        auto* code = ReadOnlyCell(r.room.code);
        // The record id, not the code, is the row's key; selectedRoomId reads it from this role.
        code->setData(r.id, Qt::UserRole);
        // The first cell's background shows the room's state, with white text on top of it.
        const auto rgb = RoomStateRgb(r.status);
        code->setBackground(QColor(rgb[0], rgb[1], rgb[2]));
        code->setForeground(Qt::white);
        rooms_->appendRow({code, ReadOnlyCell(r.room.name), ReadOnlyCell(r.typeName), ReadOnlyCell(r.areaName), ReadOnlyCell(r.room.tel),
                           ReadOnlyCell(r.room.lockNo), ReadOnlyCell(r.room.building), ReadOnlyCell(r.room.floor), ReadOnlyCell(r.room.beds),
                           ReadOnlyCell(r.room.deskPrinter), ReadOnlyCell(r.room.roomPrinter), ReadOnlyCell(CheckMarkText(r.room.doorLock)),
                           ReadOnlyCell(r.room.remark), ReadOnlyCell(setupTimeText(r.created)), ReadOnlyCell(setupTimeText(r.modified)),
                           ReadOnlyCell(r.operatorNo)});
        // Callers know the code but the grid is keyed by id, so the loop translates. If A01 has id
        // 7 and A02 has id 9, asking for A02 leaves 9 in |select|. A code that is not in the list
        // leaves it invalid.
        if (r.room.code == selectCode)
            select = r.id;
    }
    roomView_->resizeColumnsToContents();
    SelectRowByKey(roomView_, select);
}

// Works like requeryRooms, but the type code itself is the row key, so no translation is needed.
// An empty code is passed on as an invalid key.
void TFkfsz::requeryTypes(const QString& selectCode) {
    types_->clear();
    types_->setHorizontalHeaderLabels({QStringLiteral("客房类别"), QStringLiteral("创建时间"), QStringLiteral("修改时间"),
                                       QStringLiteral("操作员")});
    for (const RoomType& t : LoadRoomTypes(db_)) {
        auto* name = ReadOnlyCell(t.name);
        // The code is not shown in any column; it lives only in this role, where selectedTypeCode
        // finds it.
        name->setData(t.code, Qt::UserRole);
        types_->appendRow({name, ReadOnlyCell(setupTimeText(t.created)), ReadOnlyCell(setupTimeText(t.modified)), ReadOnlyCell(t.operatorNo)});
    }
    typeView_->resizeColumnsToContents();
    // Keeps the name column at least 160 pixels wide: a fitted width of 90 becomes 160, while 210
    // stays.
    typeView_->setColumnWidth(0, std::max(typeView_->columnWidth(0), 160));
    SelectRowByKey(typeView_, selectCode.isEmpty() ? QVariant() : QVariant(selectCode));
}

// Returns nullopt when the grid gives no valid key, which keeps "nothing selected" apart from an
// id of 0.
std::optional<qint64> TFkfsz::selectedRoomId() const {
    const QVariant key = SelectedKey(roomView_);
    return key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
}

std::optional<QString> TFkfsz::selectedTypeCode() const {
    const QVariant key = SelectedKey(typeView_);
    return key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt;
}

// Hides QWidget::show() inside this class, so a plain show() without arguments does not compile
// here. An empty message shows nothing, which lets callers pass a result on without testing it.
void TFkfsz::show(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

void TFkfsz::addRoom() {
    if (OpResult right = RequirePermission(session_, kRoomSetupRight); !right)
        return show(right.message);
    TFkfxxsz form(db_, session_, prompter_, RoomSetupMode::Add, std::nullopt, this);
    // The form stays open for more rooms, so the list behind it is refreshed on each save and not
    // after exec() returns.
    connect(&form, &TFkfxxsz::saved, this, [this](const QString& code) { requeryRooms(code); });
    form.exec();
}

void TFkfsz::batchAdd() {
    if (OpResult right = RequirePermission(session_, kRoomSetupRight); !right)
        return show(right.message);
    TFpltjkf form(db_, session_, prompter_, this);
    // The signal is used without a room code, so no particular row is asked for after the refresh.
    connect(&form, &TFpltjkf::added, this, [this] { requeryRooms(); });
    form.exec();
}

void TFkfsz::modifyRoom() {
    const std::optional<qint64> id = selectedRoomId();
    // The empty selection is passed on as well. The dereference of |id| below relies on this check
    // refusing it.
    const OpResult allowed = CheckModifyRoom(db_, session_, id);
    if (!allowed)
        return show(allowed.message);
    // The record is read again, since the grid may be out of date. If the room is gone, the list
    // is refreshed and no form opens.
    const auto room = LoadRoom(db_, *id);
    if (!room)
        return requeryRooms();
    TFkfxxsz form(db_, session_, prompter_, RoomSetupMode::Modify, room->room, this);
    connect(&form, &TFkfxxsz::saved, this, [this](const QString& code) { requeryRooms(code); });
    form.exec();
}

void TFkfsz::deleteRoom() {
    // DeleteRoom takes the session, the prompter and a possibly empty selection, so no check is
    // made here. Its message is shown on success and on refusal alike, but the list is read again
    // only on success.
    const OpResult result = DeleteRoom(db_, session_, prompter_, selectedRoomId());
    show(result.message);
    if (result)
        requeryRooms();
}

void TFkfsz::addType() {
    if (OpResult right = RequirePermission(session_, kRoomSetupRight); !right)
        return show(right.message);
    // The two empty arguments stand where modifyType passes the code and name of an existing type.
    TFkflxxx form(db_, session_, prompter_, RoomSetupMode::Add, {}, {}, this);
    connect(&form, &TFkflxxx::saved, this, [this](const QString& code) { requeryTypes(code); });
    form.exec();
}

void TFkfsz::modifyType() {
    const std::optional<QString> code = selectedTypeCode();
    const OpResult allowed = CheckModifyRoomType(db_, session_, code);
    if (!allowed)
        return show(allowed.message);
    // The name comes from the grid, not from the database: column 0 displays it, while the code
    // sits behind it under UserRole. first() needs a selected row, which the check above has to
    // ensure by refusing an empty |code|.
    const QModelIndexList rows = typeView_->selectionModel()->selectedRows();
    TFkflxxx form(db_, session_, prompter_, RoomSetupMode::Modify, *code, rows.first().data().toString(), this);
    // The lambda's parameter has its own name because |code| is already the optional selected
    // above.
    connect(&form, &TFkflxxx::saved, this, [this](const QString& saved) { requeryTypes(saved); });
    form.exec();
}

void TFkfsz::deleteType() {
    const OpResult result = DeleteRoomType(db_, session_, prompter_, selectedTypeCode());
    show(result.message);
    if (result)
        requeryTypes();
}

void TFkfsz::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10) {
        // Turns page 0 into 1 and 1 into 0, which holds only while there are exactly two tabs. The
        // index change emits currentChanged, so the page shown is also read again.
        pages_->setCurrentIndex(1 - pages_->currentIndex());
        return;
    }
    // Other keys keep their usual dialog meaning, such as Escape to close.
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
