#pragma once
// TFsfjz: 收费结账 — the bill of a room's checkout group: its discounts, the payment split and
// the settlement. Built in three files: the panels (checkout_panels_window.cpp), the payment
// entries (checkout_payment_window.cpp) and the behaviour (checkout_window.cpp).

#include "billing/checkout.h"
#include "billing/discount_authority.h"
#include "data/payment_split.h"
#include "members/card_swipe.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace qarvo {

class CustomerDisplay;
class Database;
class ProgramFolder;
class Prompter;
struct Session;

class TFsfjz : public QDialog {
    Q_OBJECT
public:
    // Opens the checkout of |room|'s group with the operator's default scheme. |folder| holds this
    // workstation's reader settings; without it the member swipe hides "读卡".
    TFsfjz(Database& db, Session& session, Prompter& prompter, const QString& room, ProgramFolder* folder = nullptr,
           QWidget* parent = nullptr);

    const CheckoutState& bill() const { return state_; }
    const PaymentSplit& split() const { return split_; }
    bool settled() const { return settled_; }
    // The text shown after an amount's caption ("应收：", "找零：", ...).
    QString amountText(const QString& caption) const;
    QString schemeCaption() const;
    QLineEdit* paymentEntry(PaymentPlace place) const { return entries_[static_cast<int>(place)]; }
    QLineEdit* roomEntry() const { return roomEntry_; }
    QLineEdit* remarkBox() const { return remark_; }
    QPushButton* settleButton() const { return settleButton_; }
    QTableView* billGrid() const { return billGrid_; }
    QTableView* roomGrid() const { return roomGrid_; }

    // The buttons' work; their keys reach the same.
    void settle();
    void chooseScheme();
    void chooseBillRate();
    void chooseItemRates();
    void addRoom();
    void printPreBill();  // "预结单[~ ]"
    void openDrawer();    // "钱箱[Del]"
    void swipeMember();  // F1 and "会员刷卡"
    const std::optional<SwipeHandOver>& member() const { return member_; }
    void viewRooms();  // "查看房间"

Q_SIGNALS:
    // Every second while open: the "00" text for the other workstations.
    void roomInCheckout(const QString& text);
    // Once, when the window closes, settled or not: the tiles to refresh and the "01" text.
    void checkoutClosed(const QStringList& rooms, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    // checkout_panels_window.cpp
    void buildLayout();
    QWidget* buildRoomPanel();
    QWidget* buildMemberPanel();
    QWidget* buildAmountPanel();
    QWidget* buildBillArea();
    QWidget* buildEntryArea();
    QWidget* buildPaymentPanel();
    QWidget* buildButtonRow();
    QLabel* addAmount(QGridLayout* grid, int row, int column, const QString& caption, const QString& text = {});
    void showRoomPanel();
    void showBillGrid();
    void showRoomGrid();

    // checkout_payment_window.cpp
    void showPayments();
    void paymentEdited(PaymentPlace place, const QString& text);
    void focusPlace(PaymentPlace place, bool selectAll = true);
    void tenderedEnter();
    void toggleEnterMode();
    void showEnterMode();
    bool paymentKey(int key, bool clear = false);
    QWidget* buildCustomerPanel();
    void chooseCustomer();

    // checkout_window.cpp
    void recompute(const DiscountChoice& choice);
    void recomputeWithScheme(const QString& code, const QString& caption);
    void showOnCustomerDisplay(const std::function<OpResult(CustomerDisplay&)>& write);
    bool command(int key);
    void notice(const QString& function);
    void report(const QString& message);
    void openLineCommissions(int row);
    Money handOverMember(const SwipeHandOver& member);
    void resetMember();
    void showMember();

    Database& db_;
    Session& session_;
    Prompter& prompter_;
    ProgramFolder* folder_;
    CheckoutState state_;
    DiscountChoice choice_;
    DiscountAuthority authority_;
    PaymentSplit split_;
    bool settling_ = false;
    bool settled_ = false;
    bool closeSent_ = false;
    bool enterSettles_ = true;  // "宾客支付回车后直接结账"

    QTimer* busyTimer_ = nullptr;
    QLabel* roomCode_ = nullptr;
    QLabel* openingRemark_ = nullptr;
    QLabel* openedBy_ = nullptr;
    QLabel* openedAt_ = nullptr;
    QLabel* relatedRooms_ = nullptr;
    QLabel* schemeCaption_ = nullptr;
    QLabel* linesTotal_ = nullptr;
    QLabel* enterMode_ = nullptr;
    std::map<QString, QLabel*> amounts_;
    std::optional<SwipeHandOver> member_;
    std::map<QString, QLabel*> memberFields_;
    QStandardItemModel* lines_ = nullptr;
    QTableView* billGrid_ = nullptr;
    QStandardItemModel* rooms_ = nullptr;
    QTableView* roomGrid_ = nullptr;
    QLineEdit* roomEntry_ = nullptr;
    QLineEdit* remark_ = nullptr;
    std::array<QLineEdit*, 10> entries_{};
    std::array<QPushButton*, 10> placeButtons_{};
    QPushButton* settleButton_ = nullptr;
    QPushButton* drawerButton_ = nullptr;
    // The agreement customer of the account payment; "*" when none is chosen.
    QString accountCode_ = QStringLiteral("*");
    QString accountName_ = QStringLiteral("*");
    QWidget* customerPanel_ = nullptr;
    QLabel* customerName_ = nullptr;
};

}  // namespace qarvo
