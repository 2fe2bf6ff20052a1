// 批量添加客房
#include "frontdesk/room_batch_window.h"

#include "data/prompter.h"
#include "frontdesk/room_batch.h"
#include "frontdesk/room_fields_window.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

// Builds the form and fixes one field sequence, order_, which drives both the Tab chain set here
// and the Enter key in keyPressEvent. A new input field has to be added to the grid, to order_ and
// to confirm().
TFpltjkf::TFpltjkf(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("批量添加客房"));
    letter_ = new QLineEdit(this);
    start_ = new QLineEdit(this);
    end_ = new QLineEdit(this);
    // The pattern also accepts empty text, so a missing start or end is not stopped here and
    // reaches BatchAddRooms.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    start_->setValidator(digits);
    end_->setValidator(digits);
    type_ = new QComboBox(this);
    area_ = new QComboBox(this);
    // Each list entry carries its code as item data; confirm() reads that data, not the visible
    // name.
    FillRoomTypeAndAreaLists(db, type_, area_);
    building_ = new QLineEdit(this);
    floor_ = new QLineEdit(this);
    beds_ = new QLineEdit(QStringLiteral("2"), this);
    deskPrinter_ = new QLineEdit(this);
    roomPrinter_ = new QLineEdit(this);
    doorLock_ = new QCheckBox(QStringLiteral("如果是门锁房间，请√否则不能制门卡"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    CaptionedGrid fields(grid, this, 150);
    fields.place(0, 0, QStringLiteral("房号字母："), letter_);
    fields.place(1, 0, QStringLiteral("起始房号："), start_);
    fields.place(1, 1, QStringLiteral("终至房号："), end_);
    fields.place(2, 0, QStringLiteral("客房类型："), type_);
    fields.place(2, 1, QStringLiteral("收银区域："), area_);
    fields.place(3, 0, QStringLiteral("楼栋号码："), building_);
    fields.place(3, 1, QStringLiteral("楼层号码："), floor_);
    fields.place(4, 0, QStringLiteral("床 位 数："), beds_);
    fields.place(5, 0, QStringLiteral("钟房打印机："), deskPrinter_);
    fields.place(5, 1, QStringLiteral("包房打印机："), roomPrinter_);
    // place() uses grid columns 0-1 and 2-3, so starting at column 1 with a span of 3 lines the
    // box up under the first field and lets its long text run to the right edge.
    grid->addWidget(doorLock_, 6, 1, 1, 3);

    auto* rules = new QGroupBox(QStringLiteral("生成规则"), this);
    auto* ruleLayout = new QGridLayout(rules);
    skipFours_ = new QCheckBox(QStringLiteral("不生成含4的房号"), rules);
    skipSevens_ = new QCheckBox(QStringLiteral("不生成含7的房号"), rules);
    letterBefore_ = new QRadioButton(QStringLiteral("房号字母放房号前面"), rules);
    letterAfter_ = new QRadioButton(QStringLiteral("房号字母放房号后面"), rules);
    // Radio buttons with the same parent exclude each other, so one of the two is on from the
    // start and confirm() needs to read only letterAfter_.
    letterBefore_->setChecked(true);
    deleteEarlier_ = new QCheckBox(QStringLiteral("删除以前的房号"), rules);
    deleteEarlier_->setStyleSheet(QStringLiteral("color: #b00000;"));
    ruleLayout->addWidget(skipFours_, 0, 0);
    ruleLayout->addWidget(skipSevens_, 0, 1);
    ruleLayout->addWidget(letterBefore_, 1, 0);
    ruleLayout->addWidget(letterAfter_, 1, 1);
    ruleLayout->addWidget(deleteEarlier_, 2, 0);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(rules);
    layout->addLayout(buttons);
    KeepEnterForFields(this);

    // The door lock box and the rule boxes are not in this list, so Enter passes them by.
    order_ = {letter_, start_, end_, type_, area_, building_, floor_, beds_, deskPrinter_, roomPrinter_};
    ChainTabOrder(order_);
    letter_->setFocus();
}

// Copies the widgets into a RoomBatch and leaves the checks, the question about deleting and the
// writing to BatchAddRooms. The dialog stays open on success and on failure.
void TFpltjkf::confirm() {
    RoomBatch b;
    b.letter = letter_->text();
    b.start = start_->text();
    b.end = end_->text();
    b.typeCode = type_->currentData().toString();
    b.areaCode = area_->currentData().toString();
    b.building = building_->text();
    b.floor = floor_->text();
    b.beds = beds_->text();
    b.deskPrinter = deskPrinter_->text();
    b.roomPrinter = roomPrinter_->text();
    b.doorLock = doorLock_->isChecked();
    b.skipFours = skipFours_->isChecked();
    b.skipSevens = skipSevens_->isChecked();
    b.letterAfter = letterAfter_->isChecked();
    b.deleteEarlier = deleteEarlier_->isChecked();
    const RoomBatchResult result = BatchAddRooms(db_, session_, prompter_, b);
    if (!result.outcome) {
        // A failure may come without a message; then no empty box is shown and only the focus
        // moves.
        if (!result.outcome.message.isEmpty())
            prompter_.info(result.outcome.message);
        switch (result.focus) {
        case BatchField::End: end_->setFocus(); break;
        case BatchField::Type: type_->setFocus(); break;
        case BatchField::Area: area_->setFocus(); break;
        // Covers BatchField::Start and also None, so a failure tied to no field still puts the
        // cursor at the start number.
        default: start_->setFocus(); break;
        }
        return;
    }
    // Only the range is emptied. Letter, type, area and the other settings stay, so after 101 to
    // 120 the next range needs just two numbers.
    start_->clear();
    end_->clear();
    prompter_.info(result.outcome.message);
    Q_EMIT added();
    start_->setFocus();
}

// Enter only moves along order_; the result of FocusNextField is not used, so unlike in
// HandleEntryKey the last field does not confirm. Returning without calling the base class keeps
// QDialog from treating Enter as a click on its default button.
void TFpltjkf::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: confirm(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: FocusNextField(order_); return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace qarvo
