// 收费结账: the panels — room, member, amounts, bill grid, related rooms, entries and buttons.
#include "billing/checkout_window.h"

#include "data/shown_text.h"

#include "billing/checkout_desk.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const QString kZero = QStringLiteral("0.00");
const QString kNone = QStringLiteral("无");

// Needs a base font sized in points, because pointSizeF is -1 for one sized in pixels. A 10 pt
// base with factor 1.4 gives 14 pt.
QFont scaled(const QFont& base, double factor, bool bold) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QStandardItem* rightAligned(const QString& text) {
    QStandardItem* cell = ReadOnlyCell(text);
    // The new value replaces the whole alignment, so the vertical centering has to be named again
    // beside AlignRight.
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

// One caption and its value in a two-column form.
QLabel* addField(QGridLayout* grid, QWidget* parent, const QString& caption, const QString& text) {
    // An empty QGridLayout already reports one row, so the first field lands in row 1 and row 0
    // stays empty and takes no space. Each later call appends below the last.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, parent), row, 0, Qt::AlignRight | Qt::AlignTop);
    auto* value = new QLabel(text, parent);
    // The left pane has a fixed width, so a long remark has to wrap and grow downwards.
    value->setWordWrap(true);
    grid->addWidget(value, row, 1);
    return value;
}

}  // namespace

// Builds the window's panels and stores the widgets that the show methods fill later, so it must
// run before showRoomPanel, showBillGrid and showRoomGrid. The panels are created in the order of
// the calls here, and a panel cannot use widgets of one built after it.
void TFsfjz::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("当前结账房间"), this);
    caption->setFont(scaled(font(), 1.4, true));
    roomCode_ = new QLabel(this);
    roomCode_->setObjectName(QStringLiteral("labsp"));
    roomCode_->setFont(scaled(font(), 1.8, true));
    roomCode_->setStyleSheet(QStringLiteral("color: #c00000;"));
    header->addWidget(caption);
    header->addWidget(roomCode_);
    header->addStretch();
    left->addLayout(header);
    left->addWidget(buildRoomPanel());
    left->addWidget(buildMemberPanel());
    left->addWidget(buildCustomerPanel());
    left->addStretch();
    // A layout has no fixed width of its own, so the left column is wrapped in a plain widget that
    // can be held at 250 pixels.
    auto* leftPane = new QWidget(this);
    leftPane->setLayout(left);
    leftPane->setFixedWidth(250);
    left->setContentsMargins(0, 0, 0, 0);

    auto* center = new QVBoxLayout;
    center->addWidget(buildAmountPanel());
    // The stretch of 1 gives spare height to the bill area; the amounts and the entries keep the
    // height they ask for.
    center->addWidget(buildBillArea(), 1);
    center->addWidget(buildEntryArea());

    columns->addWidget(leftPane);
    columns->addLayout(center, 1);
    columns->addWidget(buildPaymentPanel());
    layout->addLayout(columns, 1);
    layout->addWidget(buildButtonRow());
}

// The values start empty and are filled by showRoomPanel from the state.
QWidget* TFsfjz::buildRoomPanel() {
    auto* box = new QGroupBox(QStringLiteral("房间信息"), this);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    openingRemark_ = addField(grid, box, QStringLiteral("开房备注："), QString());
    openedBy_ = addField(grid, box, QStringLiteral("操作员："), QString());
    openedAt_ = addField(grid, box, QStringLiteral("开房时间："), QString());
    relatedRooms_ = addField(grid, box, QStringLiteral("相关房间："), QString());
    relatedRooms_->setObjectName(QStringLiteral("relatedRooms"));
    relatedRooms_->setCursor(Qt::PointingHandCursor);
    relatedRooms_->setStyleSheet(QStringLiteral("color: #0000c0;"));
    // QLabel has no clicked signal, so the window watches the label's events itself.
    relatedRooms_->installEventFilter(this);  // a click shows the group's rooms
    return box;
}

// Each value label is stored in memberFields_ under its caption. The key is the exact caption,
// with its inner spaces and colon, so a caption changed here must be changed wherever the field is
// looked up.
QWidget* TFsfjz::buildMemberPanel() {
    auto* box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    // No member is swiped yet: the panel shows the walk-in guest's values.
    for (const QString& caption : {QStringLiteral("会员姓名："), QStringLiteral("卡 类 型："), QStringLiteral("可用金额："),
                                   QStringLiteral("可用积分："), QStringLiteral("折扣方案："), QStringLiteral("有效期至：")})
        memberFields_[caption] = addField(grid, box, caption, QString());
    // This first call comes before buildAmountPanel and buildPaymentPanel have run, so the widgets
    // made there do not exist yet when showMember is entered.
    showMember();
    return box;
}

// One logical column takes two grid columns, the caption at column * 2 and the value right after
// it: column 2 uses grid columns 4 and 5. The value label is stored in amounts_ under the exact
// caption, so captions must be unique within the panel. An empty text starts the field at 0.00.
QLabel* TFsfjz::addAmount(QGridLayout* grid, int row, int column, const QString& caption, const QString& text) {
    auto* name = new QLabel(caption, this);
    auto* value = new QLabel(text.isEmpty() ? kZero : text, this);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(90);
    value->setFont(scaled(font(), 1.2, true));
    grid->addWidget(name, row, column * 2, Qt::AlignRight);
    grid->addWidget(value, row, column * 2 + 1);
    amounts_[caption] = value;
    return value;
}

QWidget* TFsfjz::buildAmountPanel() {
    auto* box = new QGroupBox(QStringLiteral("结账信息"), this);
    auto* grid = new QGridLayout(box);
    addAmount(grid, 0, 0, QStringLiteral("消费总额："));
    addAmount(grid, 0, 1, QStringLiteral("折扣优惠："));
    addAmount(grid, 0, 2, QStringLiteral("赠送金额："));
    QLabel* due = addAmount(grid, 1, 0, QStringLiteral("应收："));
    addAmount(grid, 1, 1, QStringLiteral("抹零金额："));
    addAmount(grid, 1, 2, QStringLiteral("余额："));
    addAmount(grid, 2, 0, QStringLiteral("免单金额："));
    addAmount(grid, 2, 1, QStringLiteral("押金总额："));
    addAmount(grid, 2, 2, QStringLiteral("已收："));
    addAmount(grid, 3, 0, QStringLiteral("可发礼券："), QStringLiteral("0"));
    QLabel* change = addAmount(grid, 3, 1, QStringLiteral("找零："));
    addAmount(grid, 3, 2, QStringLiteral("总金额："));
    // These two replace the 1.2 font that addAmount has just set, so the loop has to come after
    // both fields are made.
    for (QLabel* big : {due, change}) {
        big->setFont(scaled(font(), 1.7, true));
        big->setStyleSheet(QStringLiteral("color: #c00000;"));
    }
    grid->addWidget(new QLabel(QStringLiteral("折扣方案："), box), 4, 0, Qt::AlignRight);
    schemeCaption_ = new QLabel(box);
    schemeCaption_->setObjectName(QStringLiteral("labzk"));
    schemeCaption_->setFont(scaled(font(), 1.2, true));
    schemeCaption_->setStyleSheet(QStringLiteral("color: #0000c0;"));
    // Spans grid columns 1 to 5, which is the rest of the width of the three caption and value
    // pairs above.
    grid->addWidget(schemeCaption_, 4, 1, 1, 5);
    return box;
}

QWidget* TFsfjz::buildBillArea() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    lines_ = new QStandardItemModel(this);
    // The 17 headers must stay in step with the cells that showBillGrid builds, because the two
    // are matched by position alone. A column added or moved here needs the same change there.
    lines_->setHorizontalHeaderLabels({QStringLiteral("房间号"), QStringLiteral("项目名称"), QStringLiteral("手工单号"),
                                       QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("数量"),
                                       QStringLiteral("单位"), QStringLiteral("消费金额"), QStringLiteral("加单员"),
                                       QStringLiteral("原房间"), QStringLiteral("加单时间"), QStringLiteral("加钟"),
                                       QStringLiteral("点钟"), QStringLiteral("轮钟"), QStringLiteral("技师号"),
                                       QStringLiteral("赠送"), QStringLiteral("服务员")});
    billGrid_ = MakeReadOnlyGrid(lines_, pane);
    billGrid_->setObjectName(QStringLiteral("billGrid"));
    // The grid row is passed on as the line's position. That holds because showBillGrid appends
    // one row per entry of state_.lines in the same order; sorting the grid would break it.
    connect(billGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openLineCommissions(index.row()); });
    layout->addWidget(billGrid_, 3);
    linesTotal_ = new QLabel(this);
    linesTotal_->setAlignment(Qt::AlignRight);
    layout->addWidget(linesTotal_);

    rooms_ = new QStandardItemModel(this);
    // As with the bill grid, these headers are matched by position to the cells showRoomGrid
    // appends, and column 0 has to remain the keep box for the handler below.
    rooms_->setHorizontalHeaderLabels({QStringLiteral("保留"), QStringLiteral("房间号"), QStringLiteral("人数"),
                                       QStringLiteral("服务员"), QStringLiteral("开房时间"), QStringLiteral("备注")});
    roomGrid_ = MakeReadOnlyGrid(rooms_, pane);
    roomGrid_->setObjectName(QStringLiteral("roomGrid"));
    roomGrid_->setMaximumHeight(100);
    roomGrid_->horizontalHeader()->setStretchLastSection(true);
    // Carries a ticked or cleared box back into the state. The row number is the index into
    // state_.rooms, so the grid must keep the order of that list; the bounds check drops a change
    // for a row the list does not have.
    connect(rooms_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (item->column() == 0 && item->row() < static_cast<int>(state_.rooms.size()))
            state_.rooms[item->row()].keep = item->checkState() == Qt::Checked;
    });
    layout->addWidget(new QLabel(QStringLiteral("相关房间"), pane));
    layout->addWidget(roomGrid_, 1);
    return pane;
}

QWidget* TFsfjz::buildEntryArea() {
    auto* pane = new QWidget(this);
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("其它房回车可多房结账[F12]"), pane), 0, 0);
    roomEntry_ = new QLineEdit(pane);
    roomEntry_->setObjectName(QStringLiteral("roomEntry"));
    roomEntry_->setMaximumWidth(160);
    grid->addWidget(roomEntry_, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("备注："), pane), 1, 0, Qt::AlignRight);
    remark_ = new QLineEdit(pane);
    remark_->setObjectName(QStringLiteral("remark"));
    grid->addWidget(remark_, 1, 1);
    enterMode_ = new QLabel(pane);
    enterMode_->setObjectName(QStringLiteral("enterMode"));
    enterMode_->setCursor(Qt::PointingHandCursor);
    // WA_Hover has the label repainted when the mouse enters or leaves, so that the red of the
    // hover rule appears and goes away again.
    enterMode_->setAttribute(Qt::WA_Hover);
    enterMode_->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; } QLabel:hover { color: red; }"));
    enterMode_->installEventFilter(this);  // a click toggles what Enter in "宾客支付" does
    grid->addWidget(enterMode_, 2, 1);
    grid->setColumnStretch(1, 1);
    return pane;
}

QWidget* TFsfjz::buildButtonRow() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // The brackets in a caption tell the cashier which key does the same; the text itself binds no
    // key here.
    AddButtons(row, bar,
               {{QStringLiteral("结账[+]"), [this] { settle(); }},
                {QStringLiteral("预结单[~ ]"), [this] { printPreBill(); }},
                {QStringLiteral("方案折[\\]"), [this] { chooseScheme(); }},
                {QStringLiteral("全单折[*]"), [this] { chooseBillRate(); }},
                {QStringLiteral("单品折[/]"), [this] { chooseItemRates(); }},
                {QStringLiteral("会员刷卡"), [this] { swipeMember(); }},
                {QStringLiteral("查看房间"), [this] { viewRooms(); }},
                {QStringLiteral("钱箱[Del]"), [this] { openDrawer(); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    // The settle and drawer buttons are found again by their full caption, key hint included. If a
    // caption is changed in the list above but not in the comparison, its pointer is not assigned
    // here.
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);  // the keys and Enter stay with the entries
        button->setMinimumHeight(34);
        if (button->text() == QStringLiteral("结账[+]"))
            settleButton_ = button;
        else if (button->text() == QStringLiteral("钱箱[Del]"))
            drawerButton_ = button;
    }
    return bar;
}

void TFsfjz::showRoomPanel() {
    roomCode_->setText(state_.room);
    openingRemark_->setText(state_.openingRemark);
    openedBy_->setText(state_.openedBy);
    // An invalid time is shown as blank; OpenCheckout leaves it so when it finds no row for the
    // room.
    openedAt_->setText(state_.openedAt.isValid() ? state_.openedAt.toString(QStringLiteral("yyyy年MM月dd日HH点mm分")) : QString());
    relatedRooms_->setText(RoomListShown(state_.relatedRoomsText()));
}

void TFsfjz::showBillGrid() {
    // Removes the rows instead of calling clear(), which would drop the column headers as well.
    lines_->removeRows(0, lines_->rowCount());
    for (const BillLine& l : state_.lines) {
        // The unit price column shows listPrice, while the amount column is the line's amount
        // after the discount. The rate is rounded to two decimals here but handed to the per-item
        // dialog with three: 0.888 reads 0.89 in this grid and 0.888 there.
        QList<QStandardItem*> row{ReadOnlyCell(l.room),
                                  ReadOnlyCell(l.itemName),
                                  ReadOnlyCell(l.ticket),
                                  rightAligned(l.listPrice.toString()),
                                  rightAligned(QString::number(l.rate, 'f', 2)),
                                  rightAligned(QString::number(l.quantity, 'f', 2)),
                                  ReadOnlyCell(l.unit),
                                  rightAligned(l.amount.toString()),
                                  ReadOnlyCell(l.operatorNo),
                                  ReadOnlyCell(l.sourceRoom),
                                  ReadOnlyCell(l.bookedAt.toString(QStringLiteral("MM-dd HH:mm"))),
                                  ReadOnlyCell(CheckMarkText(l.extra)),
                                  ReadOnlyCell(CheckMarkText(l.requested)),
                                  ReadOnlyCell(CheckMarkText(l.rotation)),
                                  ReadOnlyCell(l.technicians),
                                  ReadOnlyCell(CheckMarkText(l.gift)),
                                  ReadOnlyCell(l.attendant)};
        // A model row has no color of its own, so each cell of a complimentary line is turned
        // green separately.
        if (l.isComplimentary())
            for (QStandardItem* cell : row)
                cell->setForeground(QColor(0, 128, 0));
        // From here on the model owns the cells, and the next removeRows deletes them.
        lines_->appendRow(row);
    }
    // Widths are measured from the cells present, so this has to follow the loop.
    billGrid_->resizeColumnsToContents();
    linesTotal_->setText(QStringLiteral("消费金额合计：") + BillLinesTotal(state_).toString());
}

// Appends one row per entry of state_.rooms in list order, which the itemChanged handler relies on
// to find the room of a ticked box.
void TFsfjz::showRoomGrid() {
    rooms_->removeRows(0, rooms_->rowCount());
    for (const RelatedRoom& r : state_.rooms) {
        auto* keep = new QStandardItem;
        keep->setCheckable(true);
        // Stops text editing of the cell; the box can still be ticked, since checking is a
        // separate item flag.
        keep->setEditable(false);
        // Set while the item is still outside the model, so filling the grid does not trigger the
        // itemChanged handler for it.
        keep->setCheckState(r.keep ? Qt::Checked : Qt::Unchecked);
        rooms_->appendRow({keep, ReadOnlyCell(r.code), rightAligned(QString::number(r.persons)), ReadOnlyCell(r.attendant),
                           ReadOnlyCell(r.openedAt.toString(QStringLiteral("MM月dd日HH点mm分"))), ReadOnlyCell(r.remark)});
    }
    roomGrid_->resizeColumnsToContents();
}

}  // namespace qarvo
