#pragma once
// TFmain: 足疗管理系统 — the front desk's working surface: toolbar, menus, room and technician
// areas, status bar. Every command goes through an action that a later piece of the program
// registers; an action nobody has registered yet stays disabled.

#include "admin/main_rights.h"
#include "admin/session.h"
#include "data/prompter.h"
#include "data/result.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimer;

namespace qarvo {

class ConnectionWatch;
class Database;
class ProgramFolder;
class Prompter;
class RoomBoardView;
class RunningTurnsPanel;
class StationLink;
class TechnicianBoardView;

enum class MainAction {
    // Room bar
    ReturnRoom, BillHandling, MergeRooms, Consumption, Checkout, ChangeRoom, SplitRoom,
    // Toolbar
    ShiftHandover, SettingsHub, ScreenLock, Exit, Reservations, Members, Reports,
    // Menus
    SettledBills, Commissions, SalesDetail, PaymentDetail, ShiftHistory, ItemRanking, MemberRanking,
    ReturnsQuery, BusinessSummary, ChangePassword, ServerSettings, Parameters, Initialisation,
    StationChoice, AreaChoice, ReceiptPrinter, IcCardSetup, InputMethod, About, Help,
    // Pop-up "更多功能"
    PrintOpenBills, RefreshRooms, RoomStates,
    // Only for the operator "Admin"
    DemoShop,
};

class TFmain : public QMainWindow {
    Q_OBJECT
public:
    TFmain(Database& db, ProgramFolder& folder, Session& session, QWidget* parent = nullptr);

    // After login: builds the boards, starts the timers and listens to the other workstations.
    void startBoards(StationLink* link);
    RoomBoardView* roomBoard() const { return rooms_; }
    TechnicianBoardView* technicianBoard() const { return technicians_; }
    RunningTurnsPanel* turnsPanel() const { return turns_; }
    // Shows a lost database connection and its recovery in the status bar; a linked station's
    // member connection is watched too (watch()).
    ConnectionWatch* connectionWatch() const { return connectionWatch_; }
    QString statusMessage() const;

    // Opens a room as a double click on its tile does: consumption for an occupied room,
    // check-in for any other room but one under repair.
    void openRoom(const QString& code);
    // Room operations tell the board and the other workstations what changed.
    void roomsChanged(const QStringList& rooms);
    // Bookings and technician states tell the technician board and the other workstations.
    void techniciansChanged(const QStringList& staffNos);
    // The timers' work, callable from tests.
    void cleaningTick();   // Timer1: also re-reads both boards, the bound on a missed message
    void secondTick();     // Timer3

    // Registers what an action does; enables it as far as the operator's rights allow.
    void setAction(MainAction action, std::function<void()> handler);
    // Runs an action's handler as its menu item would (the query hub opens windows this way).
    void runAction(MainAction action);
    QAction* action(MainAction action) const;

    // Applies the logged-in operator's rights and fills the status bar (after login).
    void applyRights();

    // The exit dialog decides whether closing goes ahead; set by start-up.
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

    QString roomNumberText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* makeAction(MainAction id, const QString& text);
    void buildMenus();
    void buildToolbar();
    QWidget* buildRoomArea();
    QWidget* buildTechnicianArea();
    void openTypedOrLastRoom();
    static std::optional<MainAction> commandForKey(int key);
    void sendRooms(bool busy, const QStringList& rooms);
    void reportTimerError(const std::exception& error);
    // Consumption entry and the technician status dialog (main_window_consumption.cpp).
    void openConsumption(const QString& room);
    void openTechnicianStatus(const QString& staffNo, const QString& state);
    // "房间结账[*]" and the checkout window (main_window_checkout.cpp).
    void checkoutTypedOrLastRoom();
    void openCheckout(const QString& room);
    void openBillHandling();  // "账单处理[F12]"
    void showResult(const OpResult& result);
    // Room change, return, merge, split, room states and reservations (main_window_rooms.cpp).
    void buildRoomOperations();
    QString takeTypedRoom();
    bool checkInReservation(const QString& room, const QString& typeName, const QString& reservation);
    void buildStatusBar();
    void refreshEnabled();
    bool allowed(MainAction id) const;

    Database& db_;
    ProgramFolder& folder_;
    Session& session_;
    MainWindowRights rights_;
    std::map<MainAction, QAction*> actions_;
    std::map<MainAction, std::function<void()>> handlers_;
    std::map<MainAction, QPushButton*> roomButtons_;
    std::function<bool()> closeGuard_;
    QLineEdit* roomNumber_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QLabel* clockPane_ = nullptr;
    QLabel* stationPane_ = nullptr;
    QLabel* operatorPane_ = nullptr;
    QLabel* areaPane_ = nullptr;
    QLabel* serverPane_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QTimer* clock_ = nullptr;
    ConnectionWatch* connectionWatch_ = nullptr;
    RoomBoardView* rooms_ = nullptr;
    TechnicianBoardView* technicians_ = nullptr;
    RunningTurnsPanel* turns_ = nullptr;
    StationLink* link_ = nullptr;
    std::unique_ptr<Prompter> prompter_;
};

}  // namespace qarvo
