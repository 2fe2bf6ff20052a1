// 单品打折
#include "billing/item_rates_window.h"

#include "billing/authority_change_window.h"
#include "data/prompter.h"
#include "ui/button_row.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Both indexes must match the header order set in the constructor. These are the two cells
// showRow() rewrites after an edit; the other four columns are filled once and stay fixed.
constexpr int kRateColumn = 3;
constexpr int kAmountColumn = 5;

// Leaving out Qt::ItemIsEditable keeps the table from opening its own cell editor, so a rate can
// change only through the box and commitBox(). The caller hands the new item to the table with
// setItem(), which then owns it.
QTableWidgetItem* cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

TFdpdz::TFdpdz(Database& db, const Session& session, Prompter& prompter, DiscountAuthority& authority,
               const QString& room, std::vector<ItemRateRow> rows, QWidget* parent)
    : QDialog(parent), prompter_(prompter), authority_(authority), rows_(std::move(rows)) {
    setWindowTitle(QStringLiteral("单品打折"));
    resize(640, 400);
    RestoreItemRateLimit(authority_, session);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("房间号：") + room, this));
    grid_ = new QTableWidget(static_cast<int>(rows_.size()), 6, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单价"),
                                      QStringLiteral("折扣"), QStringLiteral("数量"), QStringLiteral("折后金额")});
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const ItemRateRow& row = rows_[r];
        grid_->setItem(r, 0, cell(row.itemCode, false));
        grid_->setItem(r, 1, cell(row.itemName, false));
        grid_->setItem(r, 2, cell(row.price.toString(), true));
        grid_->setItem(r, 4, cell(QString::number(row.quantity, 'f', 3), true));
        showRow(r);
    }
    grid_->resizeColumnsToContents();
    layout->addWidget(grid_, 1);
    layout->addWidget(new QLabel(kAuthorityChangeHint, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);

    // The parent is the viewport, not the table, because visualRect() answers in viewport
    // coordinates and placeBox() uses that rectangle unchanged as the box's geometry.
    box_ = new QLineEdit(grid_->viewport());
    box_->setObjectName(QStringLiteral("rateBox"));
    box_->hide();
    box_->installEventFilter(this);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { placeBox(row); });
    // Scrolling moves the cell away from under the box. The commit has to come before hide(),
    // since commitBox() ignores a hidden box and the typed rate would be lost.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        commitBox();
        box_->hide();
    });
    AddAuthorityChangeKey(this, db, session, prompter, authority_);
    // This runs after the currentCellChanged connection, so selecting the first row also places
    // the box there. With no rows nothing is selected and the box stays hidden.
    if (!rows_.empty())
        grid_->setCurrentCell(0, kRateColumn);
}

// Redraws the two changeable cells from the stored row. A numeric rate is shown with three
// decimals, so "0.85" becomes "0.850", while text that is no number is shown as it stands.
// setItem() deletes the item it replaces.
void TFdpdz::showRow(int row) {
    const ItemRateRow& r = rows_[row];
    bool ok = false;
    const double rate = r.rateText.toDouble(&ok);
    grid_->setItem(row, kRateColumn, cell(ok ? QString::number(rate, 'f', 3) : r.rateText, true));
    grid_->setItem(row, kAmountColumn, cell(r.amount.toString(), true));
}

// Moves the box to a row, first committing the row it is leaving while boxRow_ still names that
// one. A row outside the list, such as -1 when no cell is current, just hides the box.
void TFdpdz::placeBox(int row) {
    commitBox();
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        box_->hide();
        return;
    }
    boxRow_ = row;
    box_->setGeometry(grid_->visualRect(grid_->model()->index(row, kRateColumn)));
    // setText() also clears the line edit's modified flag, so commitBox() can tell typing from a
    // rate that was merely displayed.
    box_->setText(grid_->item(row, kRateColumn)->text());
    box_->show();
    box_->setFocus();
    box_->selectAll();
}

// Applies the box to its row; a refused rate is shown and the box says "1".
void TFdpdz::commitBox() {
    if (boxRow_ < 0 || !box_->isVisible())
        return;
    const int row = boxRow_;
    // Cleared before the rate is applied, so a further call returns at the guard above until
    // placeBox() sets a row again. One edit is therefore applied, and one refusal reported, a
    // single time.
    boxRow_ = -1;
    ItemRateRow& r = rows_[row];
    if (!box_->isModified())
        return;  // a rate only looked at stays as it was, unchanged
    const OpResult result = EditItemRate(r, box_->text());
    showRow(row);
    if (!result) {
        box_->setText(r.rateText);
        prompter_.info(result.message);
    }
}

// Lets the operator walk the rate column from the box. Returning true consumes the key; other keys
// go on to the line edit as usual.
bool TFdpdz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = grid_->currentRow();
        // Changing the current cell is enough: the signal calls placeBox(), which commits the old
        // row before moving. On row 0 Up is not handled here, nor is Down on row 2 of a three-row
        // grid.
        if (key == Qt::Key_Up && row > 0) {
            grid_->setCurrentCell(row - 1, kRateColumn);
            return true;
        }
        if (key == Qt::Key_Down && row + 1 < grid_->rowCount()) {
            grid_->setCurrentCell(row + 1, kRateColumn);
            return true;
        }
        // Enter applies the rate and puts the box back on the same row, showing the formatted text
        // selected. If it were not consumed, the key would travel on to the dialog and could press
        // its default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commitBox();
            placeBox(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A rate still being typed is committed first, so the check sees what is on screen. When the check
// fails the dialog stays open and rates_ is left alone; rates() is filled just before acceptance.
void TFdpdz::confirm() {
    commitBox();
    const ItemRatesCheck check = CheckItemRates(rows_, authority_);
    if (!check.result) {
        prompter_.info(check.result.message);
        return;
    }
    rates_ = check.rates;
    NoteItemRates(authority_);
    accept();
}

// Text still in the box is dropped, as commitBox() is not called here. The base call must stay
// qualified, or this override would call itself.
void TFdpdz::reject() {
    NoteCancelled(authority_);
    QDialog::reject();
}

}  // namespace qarvo
