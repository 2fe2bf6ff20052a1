/*
 * Builds the main window and routes its commands. Menu items, toolbar entries, room buttons and
 * command keys all end in a QAction held in actions_; its trigger asks allowed() and then runs the
 * function stored in handlers_ under the same id. refreshEnabled() derives what is enabled and
 * visible from those two maps and rights_, so it has to run after a change to any of them;
 * setAction() and applyRights() do so themselves. The status bar's message pane is shared by
 * storage faults and connection news, the latest text replacing the one before.
 */
#include "app/main_window.h"

#include "admin/workstation.h"
#include "app/room_board_view.h"
#include "app/running_turns_panel.h"
#include "app/technician_board_view.h"
#include "billing/receipts.h"
#include "data/connection_watch.h"
#include "data/memory_release.h"
#include "data/settings_file.h"
#include "data/storage_fault.h"
#include "devices/cash_drawer.h"
#include "ui/prompt_windows.h"
#include "data/schema_version.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Opens the server dialog on a double click of its status pane.
class DoubleClickFilter : public QObject {
public:
    // The parent owns the filter, since installEventFilter() takes no ownership. The callback is
    // called without a test, so it must not be empty.
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            onDoubleClick_();
            // True ends the event here; the watched widget does not see the double click.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onDoubleClick_;
};

// Permanent widgets are not covered by the bar's temporary messages. With stretch 0 a pane takes
// only the width it needs, at least 120 pixels; a pane with stretch 1 takes the spare width.
QLabel* pane(QStatusBar* bar, const QString& text, int stretch = 0) {
    auto* label = new QLabel(text, bar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(120);
    bar->addPermanentWidget(label, stretch);
    return label;
}

}  // namespace

// The order of the build steps matters: the menus come first because the room area reuses the
// action made there for BillHandling, and refreshEnabled() comes last because it needs the actions
// and the room buttons. The database, folder and session are kept by reference and must outlive
// the window.
TFmain::TFmain(Database& db, ProgramFolder& folder, Session& session, QWidget* parent)
    : QMainWindow(parent), db_(db), folder_(folder), session_(session) {
    setWindowTitle(QStringLiteral("足疗管理系统") + kProgramVersion + QStringLiteral("  "));
    buildMenus();
    buildToolbar();
    // Made before the boards and the status bar, whose handlers show their messages through it.
    prompter_ = std::make_unique<WidgetPrompter>(this);
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(2, 2, 2, 2);
    auto* boards = new QSplitter(Qt::Vertical, central);
    boards->addWidget(buildRoomArea());
    boards->addWidget(buildTechnicianArea());
    // Spare height is shared 3 to 1: of 400 extra pixels the rooms get about 300 and the
    // technicians 100.
    boards->setStretchFactor(0, 3);
    boards->setStretchFactor(1, 1);
    row->addWidget(boards, 1);
    // Created after the technician board whose click handler uses it; that handler reads turns_
    // only when a click arrives, by which time it is set.
    turns_ = new RunningTurnsPanel(db_, folder_.system(), central);
    row->addWidget(turns_);
    setCentralWidget(central);
    buildStatusBar();
    // The build steps put handlers into handlers_ directly, without setAction(), so this call is
    // what enables their actions.
    refreshEnabled();
    resize(1280, 800);
}

// Makes the one action for an id and registers it in actions_. A second call for the same id would
// replace the entry, and refreshEnabled() would no longer reach the first action; test actions_
// first where an id may already have one.
QAction* TFmain::makeAction(MainAction id, const QString& text) {
    auto* a = new QAction(text, this);
    connect(a, &QAction::triggered, this, [this, id] {
        if (!allowed(id))
            return;  // a key or a stale button never bypasses the operator's rights
        runAction(id);
    });
    actions_[id] = a;
    return a;
}

// Null when no action was made for the id. It uses find() because operator[] would insert a null
// entry, which refreshEnabled() would then dereference.
QAction* TFmain::action(MainAction id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void TFmain::buildMenus() {
    QMenu* front = menuBar()->addMenu(QStringLiteral("前台收费管理"));
    front->addAction(makeAction(MainAction::BillHandling, QStringLiteral("账单处理")));

    QMenu* reports = menuBar()->addMenu(QStringLiteral("查询报表"));
    reports->addAction(makeAction(MainAction::SettledBills, QStringLiteral("已结账单查询")));
    reports->addAction(makeAction(MainAction::Commissions, QStringLiteral("服务提成查询")));
    reports->addAction(makeAction(MainAction::SalesDetail, QStringLiteral("销售明细查询")));
    reports->addAction(makeAction(MainAction::PaymentDetail, QStringLiteral("付款方式明细")));
    reports->addAction(makeAction(MainAction::ShiftHistory, QStringLiteral("交班历史查询")));
    reports->addAction(makeAction(MainAction::ItemRanking, QStringLiteral("商品消费排行")));
    reports->addAction(makeAction(MainAction::MemberRanking, QStringLiteral("会员消费排行")));
    reports->addAction(makeAction(MainAction::ReturnsQuery, QStringLiteral("消费退单查询")));
    reports->addAction(makeAction(MainAction::BusinessSummary, QStringLiteral("营业综合统计")));

    QMenu* system = menuBar()->addMenu(QStringLiteral("系统设置"));
    system->addAction(makeAction(MainAction::ChangePassword, QStringLiteral("修改操作员密码")));
    system->addAction(makeAction(MainAction::ServerSettings, QStringLiteral("服务器配置信息")));
    system->addAction(makeAction(MainAction::Parameters, QStringLiteral("系统参数设置")));
    system->addAction(makeAction(MainAction::Initialisation, QStringLiteral("系统数据初始化")));
    system->addSeparator();
    system->addAction(makeAction(MainAction::StationChoice, QStringLiteral("本机所在站点")));
    system->addAction(makeAction(MainAction::AreaChoice, QStringLiteral("本机所在区域")));
    system->addAction(makeAction(MainAction::ReceiptPrinter, QStringLiteral("本机收费打印机")));
    system->addAction(makeAction(MainAction::IcCardSetup, QStringLiteral("本机IC发卡设置")));
    system->addAction(makeAction(MainAction::InputMethod, QStringLiteral("系统输入法设置")));

    helpMenu_ = menuBar()->addMenu(QStringLiteral("帮助"));
    helpMenu_->addAction(makeAction(MainAction::About, QStringLiteral("关于我们")));
    helpMenu_->addAction(makeAction(MainAction::Help, QStringLiteral("软件帮助")));
    helpMenu_->addSeparator();
    helpMenu_->addAction(makeAction(MainAction::DemoShop, QStringLiteral("载入演示数据")));
}

void TFmain::buildToolbar() {
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(makeAction(MainAction::ShiftHandover, QStringLiteral("交班管理")));
    bar->addAction(makeAction(MainAction::SettingsHub, QStringLiteral("系统设置")));
    bar->addAction(makeAction(MainAction::ScreenLock, QStringLiteral("系统锁屏")));
    bar->addAction(makeAction(MainAction::Exit, QStringLiteral("系统退出")));
    bar->addAction(makeAction(MainAction::Reservations, QStringLiteral("预订管理")));
    bar->addAction(makeAction(MainAction::Members, QStringLiteral("会员管理")));
    bar->addAction(makeAction(MainAction::Reports, QStringLiteral("查询报表")));
    // The toolbar entry only asks the window to close, so closeEvent() and its guard still decide.
    handlers_[MainAction::Exit] = [this] { close(); };
}

// Builds the room board and the bar above it. The bar's buttons own no logic: a click triggers the
// action of the same id, and refreshEnabled() copies that action's state back to the button.
QWidget* TFmain::buildRoomArea() {
    rooms_ = new RoomBoardView(db_, session_, this);
    auto* bar = new QWidget(rooms_);
    auto* roomBar = new QHBoxLayout(bar);
    roomBar->setContentsMargins(0, 2, 0, 2);
    roomBar->addWidget(new QLabel(QStringLiteral("房间号[F2]："), bar));
    roomNumber_ = new QLineEdit(bar);
    roomNumber_->setMaximumWidth(120);
    roomNumber_->installEventFilter(this);
    roomBar->addWidget(roomNumber_);
    const std::pair<MainAction, const char*> buttons[] = {
        {MainAction::ReturnRoom, "退房[-]"},       {MainAction::BillHandling, "账单处理[F12]"},
        {MainAction::MergeRooms, "合并房间[\\]"},  {MainAction::Consumption, "消费入账[+]"},
        {MainAction::Checkout, "房间结账[*]"},     {MainAction::ChangeRoom, "更换房间[/]"},
        {MainAction::SplitRoom, "拆分房间[~ ]"},
    };
    for (const auto& [id, text] : buttons) {
        // BillHandling already has an action from the menu and shares it here, keeping the menu's
        // caption while the button shows its own text with the key. Ids not made before get their
        // action now.
        QAction* a = actions_.count(id) ? actions_[id] : makeAction(id, QString::fromUtf8(text));
        auto* button = new QPushButton(QString::fromUtf8(text), bar);
        // A click leaves the keyboard focus where it was, for example in the room number field.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        roomButtons_[id] = button;
        roomBar->addWidget(button);
    }
    auto* more = new QToolButton(bar);
    more->setText(QStringLiteral("更多功能"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* popup = new QMenu(more);
    popup->addAction(makeAction(MainAction::PrintOpenBills, QStringLiteral("未结单打印")));
    popup->addAction(makeAction(MainAction::RefreshRooms, QStringLiteral("房间刷新")));
    popup->addAction(makeAction(MainAction::RoomStates, QStringLiteral("客房状态管理")));
    more->setMenu(popup);
    roomBar->addWidget(more);
    roomBar->addStretch();
    rooms_->setRoomBar(bar);
    connect(rooms_, &RoomBoardView::roomActivated, this, &TFmain::openRoom);
    handlers_[MainAction::RefreshRooms] = [this] { rooms_->rebuild(); };
    handlers_[MainAction::Consumption] = [this] { openTypedOrLastRoom(); };
    handlers_[MainAction::Checkout] = [this] { checkoutTypedOrLastRoom(); };
    handlers_[MainAction::BillHandling] = [this] { openBillHandling(); };
    // The area code is read when the command runs, so a later change of the workstation's area is
    // respected.
    handlers_[MainAction::PrintOpenBills] = [this] { showResult(PrintOpenBills(db_, session_, session_.workstation.areaCode)); };
    buildRoomOperations();
    return rooms_;
}

QWidget* TFmain::buildTechnicianArea() {
    technicians_ = new TechnicianBoardView(db_, this);
    // A single click only looks the technician up in the running turns; activating the tile opens
    // the status window.
    connect(technicians_, &TechnicianBoardView::technicianClicked, this, [this](const QString& staffNo) {
        turns_->searchTechnician(staffNo);
    });
    connect(technicians_, &TechnicianBoardView::technicianActivated, this, &TFmain::openTechnicianStatus);
    return technicians_;
}

void TFmain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    clockPane_ = pane(bar, QString());
    stationPane_ = pane(bar, StationPaneText(session_.workstation));
    pane(bar, QStringLiteral("  足疗管理系统"));
    operatorPane_ = pane(bar, QStringLiteral("操作员:"));
    messagePane_ = pane(bar, QString(), 1);
    serverPane_ = pane(bar, QString());
    serverPane_->setToolTip(QStringLiteral("双击打开服务器配置"));
    // The double click goes through the action, so an operator without the right, or a window
    // without a handler for it, gets nothing.
    serverPane_->installEventFilter(new DoubleClickFilter(this, [this] {
        if (QAction* a = action(MainAction::ServerSettings))
            a->trigger();
    }));
    areaPane_ = pane(bar, AreaPaneText(session_.workstation));
    // A fault of the database file may be met on any thread; the pane is told on this one.
    SetStorageFaultListener([pane = QPointer<QLabel>(messagePane_)](const QString& reason) {
        // The time is taken when the fault is reported, not when the queued call runs, so a busy
        // window does not shift it. The QPointer turns null once the pane is destroyed, and later
        // faults are then dropped.
        if (pane)
            QMetaObject::invokeMethod(pane, [pane, reason, at = QTime::currentTime()] {
                if (pane)
                    pane->setText(StorageFaultNoticeText(reason, at));
            }, Qt::QueuedConnection);
    });
    clock_ = new QTimer(this);
    const auto tick = [this] { clockPane_->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); };
    connect(clock_, &QTimer::timeout, this, tick);
    // Fills the clock at once; the timer's first timeout comes only after a second.
    tick();
    clock_->start(1000);
    connectionWatch_ = new ConnectionWatch(this);
    connectionWatch_->watch(db_);
    connect(connectionWatch_, &ConnectionWatch::connectionLost, this, [this] { messagePane_->setText(kConnectionLostText); });
    connect(connectionWatch_, &ConnectionWatch::operationsResolved, this, [this](const QStringList& texts) {
        // The pane has one line, so the texts are joined with spaces; the prompt below gives each
        // its own line and, unlike the pane, is not overwritten by the next message.
        messagePane_->setText(texts.join(QLatin1Char(' ')));
        prompter_->info(texts.join(QLatin1Char('\n')));  // money the cashier must not take twice
    });
    connect(connectionWatch_, &ConnectionWatch::connectionRestored, this, [this](const QDateTime& at) {
        messagePane_->setText(ConnectionRestoredText(at));
        if (rooms_) {  // what changed meanwhile: the board is read again at once
            // An exception must not leave a slot called by Qt's event loop, so a failed re-read is
            // reported here instead.
            try {
                cleaningTick();
            } catch (const std::exception& e) {
                reportTimerError(e);
            }
        }
    });
}

QString TFmain::statusMessage() const { return messagePane_->text(); }

// The single test of whether the operator may run a command; refreshEnabled() uses it for display
// and each trigger asks it again. Most answers come from rights_, the copy made by applyRights(),
// while the login state and operator number are read live from the session.
bool TFmain::allowed(MainAction id) const {
    const MainWindowRights& r = rights_;
    switch (id) {
    case MainAction::Consumption: return r.consumption;
    case MainAction::Checkout: return r.checkout;
    case MainAction::MergeRooms: return r.merge;
    case MainAction::SplitRoom: return r.split;
    case MainAction::ChangeRoom: return r.changeRoom;
    case MainAction::ReturnRoom: return r.returnRoom;
    case MainAction::BillHandling: return r.billHandling;
    case MainAction::Reservations: return r.reservations;
    case MainAction::ShiftHandover: return r.shiftHandover;
    case MainAction::SettledBills: return r.settledBills;
    case MainAction::Commissions: return r.commissions;
    case MainAction::SalesDetail: return r.salesDetail;
    case MainAction::PaymentDetail: return r.paymentDetail;
    case MainAction::ShiftHistory: return r.shiftHistory;
    case MainAction::ItemRanking: return r.itemRanking;
    case MainAction::MemberRanking: return r.memberRanking;
    case MainAction::ReturnsQuery: return r.returnsQuery;
    case MainAction::BusinessSummary: return r.businessSummary;
    case MainAction::ServerSettings: return r.serverSettings;
    case MainAction::Parameters: return r.parameters;
    case MainAction::Initialisation: return r.initialisation;
    case MainAction::IcCardSetup: return r.icCardSetup;
    case MainAction::DemoShop: return session_.loggedIn && session_.operatorNo == QLatin1String("Admin");
    // Commands without a right of their own need only a login. Exit is the exception: before login
    // ScreenLock gives false and Exit true, so the program can still be left.
    default: return session_.loggedIn || id == MainAction::Exit;
    }
}

// Menu items guarded by a permission are removed from sight; buttons stay visible and greyed.
void TFmain::refreshEnabled() {
    // Refused commands in this list vanish, others are only greyed. A permitted command without a
    // handler stays in sight: SettledBills with the right but no handler is visible, disabled and
    // carries the tooltip.
    static const MainAction hiddenWhenRefused[] = {
        MainAction::SettledBills, MainAction::Commissions, MainAction::SalesDetail, MainAction::PaymentDetail,
        MainAction::ShiftHistory, MainAction::ItemRanking, MainAction::MemberRanking, MainAction::ReturnsQuery,
        MainAction::BusinessSummary, MainAction::ServerSettings, MainAction::Parameters, MainAction::Initialisation,
        MainAction::IcCardSetup, MainAction::DemoShop};
    for (auto& [id, a] : actions_) {
        const bool may = allowed(id);
        const bool built = handlers_.count(id) > 0;
        a->setEnabled(may && built);
        a->setToolTip(built ? QString() : QStringLiteral("该功能尚未安装"));
        if (std::find(std::begin(hiddenWhenRefused), std::end(hiddenWhenRefused), id) != std::end(hiddenWhenRefused))
            a->setVisible(may);
    }
    // "账单处理" stays as a greyed button but leaves the menu when refused.
    actions_[MainAction::BillHandling]->setVisible(rights_.billHandling);
    // Runs after the loop over the actions because the buttons copy their finished state. An id in
    // roomButtons_ must have an action, or the lookup would yield null.
    for (auto& [id, button] : roomButtons_) {
        button->setEnabled(actions_[id]->isEnabled());
        button->setVisible(true);
        button->setToolTip(actions_[id]->toolTip());
    }
}

// Installs or replaces the handler of a command; the refresh makes its action usable at once if
// the operator has the right.
void TFmain::setAction(MainAction id, std::function<void()> handler) {
    handlers_[id] = std::move(handler);
    refreshEnabled();
}

void TFmain::runAction(MainAction id) {
    // A missing entry and an empty function both do nothing. Rights are not tested here; the
    // action's trigger has done that before calling.
    if (const auto handler = handlers_.find(id); handler != handlers_.end() && handler->second) {
        handler->second();
        ReleaseFreedMemory(db_);  // the window it opened has closed
    }
}

// Has to run after the operator or the workstation in the session changes: rights_ and the pane
// texts are copies and keep their old values until then.
void TFmain::applyRights() {
    rights_ = RightsFor(session_);
    operatorPane_->setText(QStringLiteral("操作员:") + session_.operatorNo);
    stationPane_->setText(StationPaneText(session_.workstation));
    areaPane_->setText(AreaPaneText(session_.workstation));
    // A station linked to the remote member database shows no "帮助" menu.
    helpMenu_->menuAction()->setVisible(!session_.workstation.memberServerLink);
    refreshEnabled();
}

// An empty message means there is nothing to tell, so no prompt opens, whatever the outcome was.
void TFmain::showResult(const OpResult& result) {
    if (!result.message.isEmpty())
        prompter_->info(result.message);
}

QString TFmain::roomNumberText() const { return roomNumber_->text().trimmed(); }

// Reached by the Exit command, Escape and the window's own close button. A guard that returns
// false keeps the window open; without a guard it closes.
void TFmain::closeEvent(QCloseEvent* event) {
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Keys that share a keycap on common layouts are listed in pairs, so the command works with or
// without Shift: "=" counts as "+", "?" as "/", "_" as "-" and "`" as "~". Other keys give
// nullopt.
std::optional<MainAction> TFmain::commandForKey(int key) {
    switch (key) {
    case Qt::Key_F12: return MainAction::BillHandling;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return MainAction::Consumption;
    case Qt::Key_Asterisk: return MainAction::Checkout;
    case Qt::Key_Slash:
    case Qt::Key_Question: return MainAction::ChangeRoom;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return MainAction::ReturnRoom;
    case Qt::Key_Backslash: return MainAction::MergeRooms;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return MainAction::SplitRoom;
    default: return std::nullopt;
    }
}

// Gets the keys that the focused widget left unhandled. Window keys are dealt with first, then the
// room commands, and the rest goes to the base class.
void TFmain::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_F2: roomNumber_->setFocus(); roomNumber_->selectAll(); return;
    case Qt::Key_F3: rooms_->selectNextTab(); return;
    case Qt::Key_Delete: showResult(OpenCashDrawer(db_, session_)); return;
    default: break;
    }
    // Keys go through the actions, which check the operator's rights.
    if (const auto command = commandForKey(event->key())) {
        // The lookup cannot be null: each command that commandForKey() returns has a room button,
        // and buildRoomArea() made sure of its action. A disabled action ignores the trigger.
        actions_[*command]->trigger();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace qarvo
