// 客房信息设置
#include "frontdesk/room_form_window.h"

#include "data/database.h"
#include "data/prompter.h"
#include "frontdesk/room_fields_window.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

// Builds the same form for both modes and then either loads the given record or prepares a new
// room. The lists are filled before a record is loaded, because its type and area are selected by
// looking up their codes in them.
TFkfxxsz::TFkfxxsz(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode,
                   const std::optional<RoomRecord>& loaded, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), mode_(mode) {
    setWindowTitle(QStringLiteral("客房信息设置"));
    code_ = new QLineEdit(this);
    type_ = new QComboBox(this);
    name_ = new QLineEdit(this);
    lockNo_ = new QLineEdit(this);
    area_ = new QComboBox(this);
    tel_ = new QLineEdit(this);
    building_ = new QLineEdit(this);
    floor_ = new QLineEdit(this);
    beds_ = new QLineEdit(QStringLiteral("2"), this);
    roomPrinter_ = new QLineEdit(this);
    deskPrinter_ = new QLineEdit(this);
    remark_ = new QLineEdit(this);
    doorLock_ = new QCheckBox(QStringLiteral("如果是门锁房间，请√否则不能制门卡"), this);
    FillRoomTypeAndAreaLists(db, type_, area_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    CaptionedGrid fields(grid, this, 170);
    fields.place(0, 0, QStringLiteral("客房编号："), code_);
    fields.place(0, 1, QStringLiteral("客房类型："), type_);
    fields.place(1, 0, QStringLiteral("客房名称："), name_);
    fields.place(1, 1, QStringLiteral("房间锁号："), lockNo_);
    fields.place(2, 0, QStringLiteral("收银区域："), area_);
    fields.place(2, 1, QStringLiteral("客房电话："), tel_);
    fields.place(3, 0, QStringLiteral("楼栋号码："), building_);
    fields.place(3, 1, QStringLiteral("楼层号码："), floor_);
    fields.place(4, 0, QStringLiteral("床 位 数："), beds_);
    fields.place(4, 1, QStringLiteral("包房打印机："), roomPrinter_);
    fields.place(5, 0, QStringLiteral("钟房打印机："), deskPrinter_);
    // Placed by hand because place() gives a field one grid column, while the remark spans three.
    grid->addWidget(new QLabel(QStringLiteral("备    注："), this), 6, 0, Qt::AlignRight);
    grid->addWidget(remark_, 6, 1, 1, 3);
    grid->addWidget(doorLock_, 7, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认[F2]"), [this] { confirm(); }}, {QStringLiteral("退出[Esc]"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    KeepEnterForFields(this);

    // Follows the layout row by row. Tab and Enter both use it, so the last entry, remark_, is
    // where Enter saves.
    order_ = {code_, type_, name_, lockNo_, area_, tel_, building_, floor_, beds_, roomPrinter_, deskPrinter_, remark_};
    ChainTabOrder(order_);
    // Tab reaches the door lock box after the remark, but the box is not in order_, so Enter does
    // not stop there.
    setTabOrder(remark_, doorLock_);

    if (mode == RoomSetupMode::Modify && loaded) {
        code_->setText(loaded->code);
        // The code is fixed while a room is modified. The read-only field still supplies it to
        // entered().
        code_->setReadOnly(true);
        // findData returns -1 for a code that is not in the list; max turns that into 0, so the
        // first entry is shown instead of a blank box. The area below works the same way.
        type_->setCurrentIndex(std::max(0, type_->findData(loaded->typeCode)));
        name_->setText(loaded->name);
        lockNo_->setText(loaded->lockNo);
        area_->setCurrentIndex(std::max(0, area_->findData(loaded->areaCode)));
        tel_->setText(loaded->tel);
        building_->setText(loaded->building);
        floor_->setText(loaded->floor);
        beds_->setText(loaded->beds);
        roomPrinter_->setText(loaded->roomPrinter);
        deskPrinter_->setText(loaded->deskPrinter);
        remark_->setText(loaded->remark);
        doorLock_->setChecked(loaded->doorLock);
        name_->setFocus();
    } else {
        // A new room starts with a suggested code. It is selected in full, so typing replaces it
        // and Enter keeps it.
        code_->setText(SuggestRoomCode(db));
        code_->setFocus();
        code_->selectAll();
    }
}

// Takes the texts as typed, without trimming or checking; SaveRoom receives them like that. With
// an empty type or area list the item data is invalid and its code becomes an empty string.
RoomRecord TFkfxxsz::entered() const {
    RoomRecord r;
    r.code = code_->text();
    r.typeCode = type_->currentData().toString();
    r.name = name_->text();
    r.lockNo = lockNo_->text();
    r.areaCode = area_->currentData().toString();
    r.tel = tel_->text();
    r.building = building_->text();
    r.floor = floor_->text();
    r.beds = beds_->text();
    r.roomPrinter = roomPrinter_->text();
    r.deskPrinter = deskPrinter_->text();
    r.remark = remark_->text();
    r.doorLock = doorLock_->isChecked();
    return r;
}

// Saves the entries and keeps the dialog open with everything in place if that fails. After a
// success, Modify closes the dialog, while the other mode resets it for another room.
void TFkfxxsz::confirm() {
    const RoomSaveResult result = SaveRoom(db_, session_, mode_, entered());
    if (!result.outcome) {
        // A failure without a message shows no box but still moves the focus.
        if (!result.outcome.message.isEmpty())
            prompter_.tip(result.outcome.message);
        // The casts give the branches one common type, which the conditional operator needs for
        // different widget classes. Any focus other than Type or Area goes to the code field.
        QWidget* field = result.focus == RoomField::Type   ? static_cast<QWidget*>(type_)
                         : result.focus == RoomField::Area ? static_cast<QWidget*>(area_)
                                                           : static_cast<QWidget*>(code_);
        field->setFocus();
        return;
    }
    // Taken before the field is overwritten with the next suggestion, and trimmed so that
    // listeners get the bare code.
    const QString code = code_->text().trimmed();
    // Emitted for each saved room and before accept(), so in the adding mode a listener hears of
    // every room while the dialog is still open.
    Q_EMIT saved(code);
    if (mode_ == RoomSetupMode::Modify) {
        accept();
        return;
    }
    // Ready for the next room: the other fields keep their values.
    code_->setText(SuggestRoomCode(db_));
    // Name, lock number and remark differ from room to room, so they are emptied. Type, area,
    // building and floor usually repeat along a corridor and are left for the next entry.
    name_->clear();
    lockNo_->clear();
    remark_->clear();
    code_->setFocus();
    code_->selectAll();
}

// HandleEntryKey takes F2 and Enter and reports them as handled. Only other keys go on to QDialog,
// where Esc closes the form; passing Enter on as well could also trigger a default button.
void TFkfxxsz::keyPressEvent(QKeyEvent* event) {
    if (!HandleEntryKey(event, order_, [this] { confirm(); }))
        QDialog::keyPressEvent(event);
}

}  // namespace qarvo
