#pragma once
// Booking what an open room consumes: a goods line, or a technician line with its technician
// rows, the technicians' state and their commissions, all in one transaction.

#include "data/money.h"
#include "data/result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kConsumptionRight = QStringLiteral("zjxf");
inline const QString kBookingFailedText = QStringLiteral("加单失败！");
inline const QString kWalkInCustomerCode = QStringLiteral("0000000000");
inline const QString kWalkInCustomerName = QStringLiteral("普通宾客");
// A line never holds more than this; more is a slip of the keyboard.
inline constexpr double kMostLineQuantity = 9999;
inline const QString kQuantityTooLargeText = QStringLiteral("数量过大，每行最多9999！");

// 上钟属性 of a technician booking.
enum class TurnChoice { Rotation, Requested, Extra, Bought };
// "轮钟", "点钟", "加钟", "买钟" in the dialog's order.
QStringList TurnChoiceCaptions();
// The technician's turn mark Ygfwlb: "轮", "点", "加", "买".
QString TurnMark(TurnChoice turn);

// The technician field split at commas and blanks, each number once, in the order typed.
QStringList SplitTechnicians(const QString& typed);

// Refusals and the operator's answers about the named technicians, in the order typed: each must be
// a technician ("技师工号" + number + "不存在！"); a busy or resting one asks first. A technician in a
// bought turn is refused only when |refuseBoughtTurn|. nullopt when all may work; an empty message
// when the operator said No.
std::optional<OpResult> CheckTechnicians(Database& db, Prompter& prompter, const QStringList& staffNos,
                                         bool refuseBoughtTurn);

// An item the desk may sell, as the order window's item grid shows it.
struct SellableItem {
    QString code, name, mnemonic, categoryCode, categoryName, unit;
    Money price;
    double cost = 0;         // reference cost
    double stock = 0;        // 参考库存: the stock row when stock keeping is on
    bool technician = false; // booked on the technician page
    bool firstTurn = false, extraTurn = false, rotation = false;
    bool marketPrice = false, mayGift = false;
    int duration = 0;        // minutes of one turn
};

// Items whose code, name or initials contain |text| (typed text, never a pattern), inside the item
// category |categoryCode| and its sub-categories (empty: all), in code order, at most 300 of them.
// Reads stock by a join; never writes.
std::vector<SellableItem> SearchSellableItems(Database& db, const QString& text, bool stockKeeping,
                                              const QString& categoryCode = {});
std::optional<SellableItem> LoadSellableItem(Database& db, const QString& code);

struct BookingRequest {
    QString room;
    QString itemCode;
    QString ticket;       // 单据编号
    QString price;        // 项目单价 as typed; only a market-price item takes it
    QString quantity;     // 项目数量 as typed
    QString technicians;  // 技师工号, "101,102" (technician items only)
    TurnChoice turn = TurnChoice::Rotation;
    QString salesperson;  // 推销员工
};

enum class BookingField { None, Ticket, Price, Quantity, Technicians, Salesperson };

struct BookingOutcome {
    OpResult result;
    BookingField focus = BookingField::None;
    QString consumptionNumber;  // the line's Pkid
    QStringList technicians;    // booked technicians, for the board and the "02" message
};

// Checks the right and the station's input rules, asks about busy or resting technicians, then
// writes the line, the technician rows, states, commissions, stock and the number register in one
// transaction. The room must still be occupied inside that transaction.
BookingOutcome BookConsumption(Database& db, Session& session, Prompter& prompter, const BookingRequest& request);

// The board's list of technicians to repaint: "|101|102|".
QString TechnicianTileList(const QStringList& staffNos);

}  // namespace qarvo
