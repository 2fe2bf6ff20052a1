// 消费加单
#include "consumption/consumption_entry_window.h"

#include "admin/session.h"
#include "consumption/booking_dialog_window.h"
#include "consumption/complimentary_reason_window.h"
#include "consumption/consumption_lines.h"
#include "consumption/item_categories.h"
#include "consumption/line_change_window.h"
#include "consumption/line_transfer_window.h"
#include "data/failure_log.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The name cell of a line carries two values: the row key under Qt::UserRole and the consumption
// number under this role.
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kSearchPauseMs = 150;
// Keys of the window, never part of an item name or a room code.
const QString kCommandCharacters = QStringLiteral("*+,-./\\`~");

QStandardItem* entryRightAligned(const QString& text) {
    QStandardItem* cell = ReadOnlyCell(text);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

QString quantityText(double quantity) { return QString::number(quantity, 'f', 2); }

}  // namespace

// The three build methods must run before the connections and event filters below, because they
// create the widgets those use. Data is loaded last, when the grids and the tree exist.
TFzjxf::TFzjxf(Database& db, Session& session, Prompter& prompter, const QString& room, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), room_(room.trimmed()) {
    setWindowTitle(QStringLiteral("消费加单"));
    resize(1180, 690);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("当前加单房间"), this);
    roomLabel_ = new QLabel(room_, this);
    QFont big = caption->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    caption->setFont(big);
    roomLabel_->setFont(big);
    roomLabel_->setStyleSheet(QStringLiteral("color: #c00000;"));
    header->addWidget(caption);
    header->addWidget(roomLabel_);
    header->addStretch();
    layout->addLayout(header);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(buildItemArea());
    splitter->addWidget(buildLineArea());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    layout->addWidget(buildBottomRow());

    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(kSearchPauseMs);
    connect(searchPause_, &QTimer::timeout, this, &TFzjxf::requeryItems);
    // Each keystroke restarts the single-shot timer, so quick typing costs one query, sent 150 ms
    // after the last change. Code that needs current results sooner calls flushSearch.
    connect(search_, &QLineEdit::textChanged, searchPause_, qOverload<>(&QTimer::start));
    // The filter sees keys before these widgets do. Without it the edits would take command
    // characters as text and the grids would use them for their own keyboard search.
    for (QWidget* w : std::initializer_list<QWidget*>{search_, roomBox_, itemView_, lineView_, tree_})
        w->installEventFilter(this);

    // The tree goes first because requeryItems reads its current node. loadTree blocks the tree's
    // signals, so the items have to be queried explicitly here.
    loadTree();
    requeryItems();
    requeryLines();
    search_->setFocus();
}

QWidget* TFzjxf::buildItemArea() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(pane);
    search_->setObjectName(QStringLiteral("itemSearch"));
    search_->setPlaceholderText(QStringLiteral("输入项目名称或名称拼音码进行检索"));
    layout->addWidget(search_);
    auto* split = new QSplitter(Qt::Horizontal, pane);
    tree_ = new QTreeWidget(split);
    tree_->setHeaderHidden(true);
    items_ = new QStandardItemModel(this);
    itemView_ = MakeReadOnlyGrid(items_, split);
    itemView_->setObjectName(QStringLiteral("itemGrid"));
    split->addWidget(tree_);
    split->addWidget(itemView_);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 900});
    layout->addWidget(split, 1);
    // Picking a category queries at once, without the typing pause, and combines the category with
    // whatever text is in the search box.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { requeryItems(); });
    connect(itemView_, &QTableView::doubleClicked, this, [this] { bookSelectedItem(); });
    return pane;
}

QWidget* TFzjxf::buildLineArea() {
    lines_ = new QStandardItemModel(this);
    lineView_ = MakeReadOnlyGrid(lines_, this);
    lineView_->setObjectName(QStringLiteral("lineGrid"));
    return lineView_;
}

QWidget* TFzjxf::buildBottomRow() {
    auto* bar = new QWidget(this);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* roomRow = new QHBoxLayout;
    roomRow->addWidget(new QLabel(QStringLiteral("输入其它房间后回车可进行加单"), bar));
    roomBox_ = new QLineEdit(bar);
    roomBox_->setObjectName(QStringLiteral("roomBox"));
    roomBox_->setMaximumWidth(140);
    roomRow->addWidget(roomBox_);
    roomRow->addWidget(new QLabel(QStringLiteral("[F2]"), bar));
    roomRow->addStretch();
    layout->addLayout(roomRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Apart from the close button, these go through command() with the key named in their caption,
    // so clicking and pressing the key take the same path.
    AddButtons(buttons, bar,
               {{QStringLiteral("添加[F7]"), [this] { command(Qt::Key_F7); }},
                {QStringLiteral("删除[F4]"), [this] { command(Qt::Key_F4); }},
                {QStringLiteral("转账[F5]"), [this] { command(Qt::Key_F5); }},
                {QStringLiteral("结账[F6]"), [this] { command(Qt::Key_F6); }},
                {QStringLiteral("退单[F8]"), [this] { command(Qt::Key_F8); }},
                {QStringLiteral("修改[F9]"), [this] { command(Qt::Key_F9); }},
                {QStringLiteral("赠送[F3]"), [this] { command(Qt::Key_F3); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    // The gift button is recognised by its caption. Changing that text in the list above means
    // changing it here too, since giftButton_ is used right after the loop.
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the search box and the grids
        if (button->text() == QStringLiteral("赠送[F3]"))
            giftButton_ = button;
    }
    giftButton_->setEnabled(session_.permissions.has(kComplimentaryRight));
    layout->addLayout(buttons);
    return bar;
}

void TFzjxf::loadTree() {
    // Clearing and refilling would otherwise fire currentItemChanged and start item queries
    // against a half-built tree.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, {kCategoryRootName});
    root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    // Grouping by parent code first lets the tree be built in one pass from the root, whatever
    // order the categories arrive in. A category whose chain of parents does not reach
    // kCategoryRootCode does not appear.
    QHash<QString, QList<ItemCategory>> children;
    for (const ItemCategory& c : LoadCategories(db_))
        children[c.parent] << c;
    // A std::function is used because the lambda calls itself and so needs a name it can capture
    // by reference.
    std::function<void(QTreeWidgetItem*, const QString&)> fill = [&](QTreeWidgetItem* node, const QString& code) {
        for (const ItemCategory& c : children.value(code)) {
            auto* child = new QTreeWidgetItem(node, {c.name});
            // Only category nodes carry a code. The root has none, so requeryItems reads an empty
            // string there and the search covers all categories.
            child->setData(0, Qt::UserRole, c.code);
            fill(child, c.code);
        }
    };
    fill(root, kCategoryRootCode);
    tree_->expandAll();
    tree_->setCurrentItem(root);
}

// Runs a waiting search immediately and does nothing when none is waiting. Call it before acting
// on shown_ or the item selection; otherwise, within the typing pause, they still belong to the
// earlier text.
void TFzjxf::flushSearch() {
    if (searchPause_->isActive()) {
        searchPause_->stop();
        requeryItems();
    }
}

// Replaces shown_ and the grid together, so the two list the same items. References into the old
// shown_ become invalid here.
void TFzjxf::requeryItems() {
    const QString category = tree_->currentItem() ? tree_->currentItem()->data(0, Qt::UserRole).toString() : QString();
    shown_ = SearchSellableItems(db_, search_->text(), session_.parameters.stockKeeping, category);
    showItems();
}

void TFzjxf::showItems() {
    items_->clear();
    items_->setHorizontalHeaderLabels({QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("价格"),
                                       QStringLiteral("单位"), QStringLiteral("参考库存"), QStringLiteral("服务"),
                                       QStringLiteral("头钟"), QStringLiteral("加钟"), QStringLiteral("轮钟")});
    for (const SellableItem& item : shown_) {
        auto* code = ReadOnlyCell(item.code);
        // bookSelectedItem compares the selected key with the item's code to find the entry in
        // shown_.
        code->setData(item.code, Qt::UserRole);
        items_->appendRow({code, ReadOnlyCell(item.name), entryRightAligned(item.price.toString()), ReadOnlyCell(item.unit),
                           entryRightAligned(quantityText(item.stock)), ReadOnlyCell(CheckMarkText(item.technician)),
                           ReadOnlyCell(CheckMarkText(item.firstTurn)), ReadOnlyCell(CheckMarkText(item.extraTurn)),
                           ReadOnlyCell(CheckMarkText(item.rotation))});
    }
    itemView_->resizeColumnsToContents();
    itemView_->setColumnWidth(1, std::max(itemView_->columnWidth(1), 160));
    // Preselecting the first hit means that Enter or F7 can book it without first moving through
    // the grid.
    if (!shown_.empty())
        itemView_->selectRow(0);
}

// Rebuilds the grid for the current room and then restores a selection. Callers pass the row key
// of a line they already know, or the consumption number of a line just booked, whose row key they
// do not have.
void TFzjxf::requeryLines(const QVariant& rowKey, const QString& number) {
    lines_->clear();
    lines_->setHorizontalHeaderLabels(
        {QStringLiteral("项目名称"), QStringLiteral("手工单号"), QStringLiteral("单价"), QStringLiteral("折扣"),
         QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("消费金额"), QStringLiteral("加单员"),
         QStringLiteral("加单时间"), QStringLiteral("加钟"), QStringLiteral("点钟"), QStringLiteral("轮钟"),
         QStringLiteral("买钟"), QStringLiteral("技师号"), QStringLiteral("赠送"), QStringLiteral("服务员")});
    QVariant select = rowKey;
    for (const ConsumptionLine& line : RoomLines(db_, room_)) {
        auto* name = ReadOnlyCell(line.itemName);
        name->setData(line.rowKey, Qt::UserRole);
        name->setData(line.number, kNumberRole);
        // A matching number takes precedence over the row key passed in.
        if (!number.isEmpty() && line.number == number)
            select = line.rowKey;
        QList<QStandardItem*> row{name,
                                  ReadOnlyCell(line.ticket),
                                  entryRightAligned(line.listPrice.toString()),
                                  entryRightAligned(QString::number(line.discount, 'f', 2)),
                                  entryRightAligned(quantityText(line.quantity)),
                                  ReadOnlyCell(line.unit),
                                  entryRightAligned(line.amount.toString()),
                                  ReadOnlyCell(line.operatorNo),
                                  ReadOnlyCell(line.bookedAt.toString(QStringLiteral("MM-dd HH:mm:ss"))),
                                  ReadOnlyCell(CheckMarkText(line.extra)),
                                  ReadOnlyCell(CheckMarkText(line.requested)),
                                  ReadOnlyCell(CheckMarkText(line.rotation)),
                                  ReadOnlyCell(CheckMarkText(line.bought)),
                                  ReadOnlyCell(line.technicians),
                                  ReadOnlyCell(line.complimentary),
                                  ReadOnlyCell(line.attendant)};
        // Lines with a negative quantity stand out in red across the whole row.
        if (line.quantity < 0)
            for (QStandardItem* cell : row)
                cell->setForeground(QColor(Qt::red));
        lines_->appendRow(row);
    }
    lineView_->resizeColumnsToContents();
    lineView_->setColumnWidth(0, std::max(lineView_->columnWidth(0), 140));
    SelectRowByKey(lineView_, select);
}

// nullopt means no line is selected; the commands that change a line check for it before going on.
std::optional<qint64> TFzjxf::selectedLine() const {
    const QVariant key = SelectedKey(lineView_);
    return key.isValid() ? std::optional<qint64>(key.toLongLong()) : std::nullopt;
}

// An empty message means there is nothing to tell, for example when the operator answered No to a
// question, so no box appears.
void TFzjxf::report(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

// The single entry point for buttons, window keys and filtered keys. The result says whether the
// key is a command, not whether the action succeeded; keyPressEvent passes the key on only when it
// is false.
bool TFzjxf::command(int key) {
    switch (key) {
    case Qt::Key_F7: bookSelectedItem(); return true;
    case Qt::Key_F4: deleteLine(); return true;
    case Qt::Key_F5: transferLine(); return true;
    case Qt::Key_F6:
        // The room is announced before the window closes, while room_ still names the room on
        // display, which may differ from the one the window was opened for.
        Q_EMIT checkoutRequested(room_);
        accept();
        return true;
    case Qt::Key_F8: returnLine(); return true;
    case Qt::Key_F9: modifyLine(); return true;
    case Qt::Key_F3: makeComplimentary(); return true;
    case Qt::Key_F2:
        roomBox_->setFocus();
        roomBox_->selectAll();
        return true;
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so the unshifted key counts as plus
    // too.
    case Qt::Key_Equal: changeQuantity(1); return true;
    case Qt::Key_Minus: changeQuantity(-1); return true;
    default: return false;
    }
}

void TFzjxf::keyPressEvent(QKeyEvent* event) {
    // Keys that are not commands go to QDialog, which among other things closes the window on
    // Escape.
    if (!command(event->key()))
        QDialog::keyPressEvent(event);
}

bool TFzjxf::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == search_ || watched == roomBox_) {
        // The test for empty text is needed because contains() finds an empty string in any text,
        // so arrows and other keys without a character would be swallowed. A listed character is
        // kept out of the edit even when no command belongs to it, such as "*".
        if (!key->text().isEmpty() && kCommandCharacters.contains(key->text())) {
            command(key->key());
            return true;
        }
        if (watched == search_ && enter) {
            searchEnter();
            return true;
        }
        // The waiting search runs first, so the focus lands on a grid that matches the typed text.
        if (watched == search_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            flushSearch();
            itemView_->setFocus();
            return true;
        }
        if (watched == roomBox_ && enter) {
            switchRoom();
            return true;
        }
        // Everything else goes to the edit as usual. Function keys, which the edit does not use,
        // travel up to keyPressEvent and become commands there.
        return false;
    }
    // The grids would take these as a keyboard search.
    if (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Equal || key->key() == Qt::Key_Minus)
        return command(key->key());
    // Only the item grid books on Enter; in the line grid the key gets its normal handling.
    if (watched == itemView_ && enter) {
        bookSelectedItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A single hit is booked straight away. With several, the focus moves to the grid for a choice;
// with none, it stays in the search box so the text can be corrected.
void TFzjxf::searchEnter() {
    flushSearch();
    if (shown_.size() == 1) {
        book(shown_.front());
    } else if (shown_.size() > 1) {
        itemView_->setFocus();
        if (!itemView_->selectionModel()->hasSelection())
            itemView_->selectRow(0);
    }
}

void TFzjxf::bookSelectedItem() {
    // May replace both shown_ and the selection, so the selected key must be read after it.
    flushSearch();
    const QVariant code = SelectedKey(itemView_);
    // Returning right after book() is required: booking reloads shown_, which would invalidate
    // this loop's iterator and the item reference. If nothing matches, the focus goes back to the
    // search box.
    for (const SellableItem& item : shown_)
        if (code.isValid() && item.code == code.toString())
            return book(item);
    search_->setFocus();
}

void TFzjxf::book(const SellableItem& item) {
    TFxfsl dialog(db_, session_, prompter_, room_, item, this);
    if (dialog.exec() != QDialog::Accepted) {
        search_->setFocus();
        return;
    }
    // A reference into the dialog, valid because the dialog lives until the end of this method.
    const BookingOutcome& outcome = dialog.outcome();
    bookedHere_.insert(outcome.consumptionNumber);
    // The new line is found by its number, since the booking outcome carries no row key.
    requeryLines({}, outcome.consumptionNumber);
    // Clearing a non-empty text starts the pause timer and flushSearch then queries at once. The
    // item argument may point into shown_, so it must not be used after this.
    search_->clear();
    flushSearch();
    search_->setFocus();
    if (!outcome.technicians.isEmpty())
        Q_EMIT techniciansBooked(outcome.technicians);
}

void TFzjxf::deleteLine() {
    const auto line = selectedLine();
    if (!line)
        return;
    // bookedHere_ holds the numbers booked since this window opened and is not emptied when the
    // room is switched.
    const OpResult result = DeleteLine(db_, session_, prompter_, *line, bookedHere_);
    report(result.message);
    if (result)
        requeryLines();
}

void TFzjxf::transferLine() {
    const auto key = selectedLine();
    // The line is read again by its key, because the grid may be older than the database. If it no
    // longer exists, the command ends without a message.
    const auto line = key ? LoadLine(db_, *key) : std::nullopt;
    if (!line)
        return;
    TFxfzz dialog(db_, session_, prompter_, *line, this);
    dialog.exec();
    // Reloads however the dialog was closed, since its result is not consulted here.
    requeryLines(*key);
    if (dialog.movedTechnicians())
        Q_EMIT techniciansBooked({});  // their tiles name the new room, here and elsewhere
}

void TFzjxf::returnLine() {
    const auto key = selectedLine();
    const auto line = key ? LoadLine(db_, *key) : std::nullopt;
    if (!line)
        return;
    TFxftd dialog(db_, session_, prompter_, *line, this);
    dialog.exec();
    requeryLines(*key);
}

void TFzjxf::modifyLine() {
    const auto key = selectedLine();
    const auto line = key ? LoadLine(db_, *key) : std::nullopt;
    // A line that may not be modified is passed over before the session or any dialog is touched.
    if (!line || !MayModify(*line))
        return;
    // Points the session at this line before the dialog opens, replacing the number left by the
    // last booking.
    session_.consumptionNumber = line->number;
    TFxfxg dialog(db_, session_, prompter_, *line, this);
    if (dialog.exec() == QDialog::Accepted)
        requeryLines(*key);
}

void TFzjxf::changeQuantity(int step) {
    const auto line = selectedLine();
    if (!line)
        return;
    // The step is +1 or -1 from the plus and minus keys. On success the same line is selected
    // again, so the key can be pressed repeatedly.
    const OpResult result = ChangeQuantity(db_, session_, *line, step);
    report(result.message);
    if (result)
        requeryLines(*line);
}

void TFzjxf::makeComplimentary() {
    const auto line = selectedLine();
    // The selection is passed on even when empty, leaving that case to MakeComplimentary. The
    // reason is asked through a callback, so the dialog opens only if MakeComplimentary gets as
    // far as needing it; nullopt tells it the operator cancelled.
    const OpResult result = MakeComplimentary(db_, session_, prompter_, line, [this]() -> std::optional<QString> {
        TFzsqr reason(db_, this);
        if (reason.exec() != QDialog::Accepted)
            return std::nullopt;
        return reason.reason();
    });
    report(result.message);
    if (result)
        requeryLines(line ? QVariant(*line) : QVariant());
}

void TFzjxf::switchRoom() {
    const QString room = roomBox_->text().trimmed();
    // Checked before anything changes: on a refusal the window and session keep the old room, and
    // the typed text is selected for retyping.
    const OpResult result = CheckSwitchRoom(db_, room_, room);
    if (!result) {
        report(result.message);
        roomBox_->setFocus();
        roomBox_->selectAll();
        return;
    }
    // The member, the session and the label change together; later bookings and line queries use
    // room_, so they must not drift apart.
    room_ = room;
    session_.currentRoom = room;
    roomLabel_->setText(room);
    roomBox_->clear();
    requeryLines();
    search_->setFocus();
}

// Accepting, rejecting and Escape all end in done(), so the lines are locked however the window is
// closed. A failure is only logged, because an exception here would keep the window from closing.
void TFzjxf::done(int result) {
    try {
        // From now on the operator's lines are corrected by return, not deleted.
        LockOperatorLines(db_, session_.operatorNo);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("LockOperatorLines"), error);
    }
    QDialog::done(result);
}

}  // namespace qarvo
