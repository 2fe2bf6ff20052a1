/*
 * Shows the operator the rooms open for merging beside a tree of the group being put together.
 * Typing in the search box refills the grid, and choosing a row passes its code to AddToMergeTree,
 * which changes tree_. The tree view and the red line are redrawn from tree_ after each such step,
 * so tree_ is the one state to change. Confirming hands tree_ to MergeRooms, and the window closes
 * only when that reports it is done.
 */
#include "frontdesk/room_merge_window.h"

#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

TFhbsp::TFhbsp(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("合并房间"));
    resize(640, 440);
    auto* layout = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("正在消费的房间"), this);
    auto* leftLayout = new QVBoxLayout(left);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(left);
    search_->setObjectName(QStringLiteral("search"));
    search_->setMaxLength(20);
    searchRow->addWidget(new QLabel(QStringLiteral("房间搜索[F3]："), left));
    searchRow->addWidget(search_);
    // The button adds the grid's selected row, not the text typed in the search box.
    AddButtons(searchRow, left, {{QStringLiteral("确认"), [this] { addCurrent(); }}});
    leftLayout->addLayout(searchRow);
    rooms_ = new QStandardItemModel(0, 2, this);
    rooms_->setHorizontalHeaderLabels({QStringLiteral("房间号"), QStringLiteral("开房备注")});
    grid_ = MakeReadOnlyGrid(rooms_, left);
    grid_->setObjectName(QStringLiteral("rooms"));
    grid_->horizontalHeader()->setStretchLastSection(true);
    leftLayout->addWidget(grid_);
    sides->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral("需要合并的房间"), this);
    auto* rightLayout = new QVBoxLayout(right);
    rootLine_ = new QLabel(right);
    rootLine_->setObjectName(QStringLiteral("rootLine"));
    QFont bold = rootLine_->font();
    bold.setBold(true);
    rootLine_->setFont(bold);
    rightLayout->addWidget(rootLine_);
    treeView_ = new QTreeWidget(right);
    treeView_->setObjectName(QStringLiteral("tree"));
    treeView_->setHeaderHidden(true);
    rightLayout->addWidget(treeView_);
    sides->addWidget(right, 1);
    layout->addLayout(sides);

    AddConfirmCancelRow(layout, this, [this] { merge(); });

    // The red line blinks between two reds so it is never blank.
    blink_ = new QTimer(this);
    connect(blink_, &QTimer::timeout, this, [this] {
        static bool bright = false;
        bright = !bright;
        rootLine_->setStyleSheet(bright ? QStringLiteral("color: #ff0000") : QStringLiteral("color: #a00000"));
    });
    // Sets the first colour by hand, as the timer does not fire until 500 ms have passed.
    rootLine_->setStyleSheet(QStringLiteral("color: #ff0000"));
    blink_->start(500);

    // Connected before the first fill below. That fill is called directly because no text has
    // changed yet.
    connect(search_, &QLineEdit::textChanged, this, &TFhbsp::search);
    connect(grid_, &QTableView::doubleClicked, this, &TFhbsp::addCurrent);
    search_->installEventFilter(this);
    grid_->installEventFilter(this);
    search();
    showTree();
    search_->setFocus();
}

// Refills the grid from the database on each change of the search text, so rooms opened or closed
// since then show up too.
void TFhbsp::search() {
    rooms_->removeRows(0, rooms_->rowCount());
    for (const OpenRoom& room : MergeCandidates(db_, session_, search_->text())) {
        QStandardItem* code = ReadOnlyCell(room.code);
        // addCurrent reads the code back from this role through SelectedKey.
        code->setData(room.code, Qt::UserRole);
        rooms_->appendRow({code, ReadOnlyCell(room.remark)});
    }
    // Selecting the first match lets the confirm button work without a click in the grid.
    if (rooms_->rowCount() > 0)
        grid_->selectRow(0);
}

void TFhbsp::addCurrent() {
    const QString code = SelectedKey(grid_).toString();
    const TreeChange change = AddToMergeTree(db_, session_, prompter_, tree_, code);
    if (!change.result.message.isEmpty())
        prompter_.tip(change.result.message);
    showTree();
    // Clearing a filled box emits textChanged, which runs search() and lists all candidates again.
    // An already empty box emits nothing and the grid stays as it is.
    search_->clear();
    search_->setFocus();
}

void TFhbsp::showTree() {
    treeView_->clear();
    rootLine_->setText(tree_.empty() ? QString() : tree_.rootLine());
    if (tree_.empty())
        return;
    auto* root = new QTreeWidgetItem(treeView_, {NodeText(tree_.root(), true)});
    // Starts at 1 because nodes[0] is already the root item. Three nodes give one root with two
    // children.
    for (size_t i = 1; i < tree_.nodes.size(); ++i)
        new QTreeWidgetItem(root, {NodeText(tree_.nodes[i].room, false)});
    treeView_->expandAll();
}

void TFhbsp::merge() {
    const MergeOutcome outcome = MergeRooms(db_, session_, prompter_, tree_);
    if (!outcome.result.message.isEmpty())
        prompter_.tip(outcome.result.message);
    showTree();  // rebuilt after a stale node
    if (!outcome.done)
        return;
    // Stored before accept(), which ends the dialog's event loop and lets the caller go on.
    changed_ = outcome.rooms;
    accept();
}

bool TFhbsp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == search_ && enter) {
            if (rooms_->rowCount() == 1)
                addCurrent();
            else if (rooms_->rowCount() > 1)
                grid_->setFocus();
            // Enter is swallowed even with no match, so it never reaches the dialog's default
            // button. One match is added at once; with two or more the focus goes to the grid for
            // a choice.
            return true;
        }
        // The arrow key only moves the focus. It is consumed here, so the selected row stays the
        // same until the next press.
        if (watched == search_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            grid_->setFocus();
            return true;
        }
        if (watched == grid_ && enter) {
            addCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gets the keys the focused child did not use. F3 also selects the old search text, so typing
// replaces it.
void TFhbsp::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: merge(); return;
    case Qt::Key_F3: search_->setFocus(); search_->selectAll(); return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace qarvo
