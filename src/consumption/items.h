#pragma once
// The service-item catalogue (Xfxm): the list with its filters, the item form's rules, and
// delete. Every operation checks the item-setup right (xmsz) itself.

#include "admin/session.h"
#include "data/result.h"

#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
class SettingsFile;

inline const QString kItemSetupRight = QStringLiteral("xmsz");

// Checks the right and logs the opening of the item setup ("打开项目设置窗口", kind DK).
OpResult OpenItemSetup(Database& db, const Session& session);

enum class ItemFormMode { Add, Modify };

// The item form's fields; numbers as typed, so that the form's own checks decide about them.
struct ItemRecord {
    QString code;                                   // Xmbm
    QString name;                                   // xmmc
    QString unit;                                   // Xmdw: the unit's name
    QString salePrice = QStringLiteral("0.00");     // xmxsj
    QString purchasePrice = QStringLiteral("0.00"); // xmjhj
    QString cost = QStringLiteral("0.00");          // xmcbj
    QString category;                               // xmlb: a leaf category's kinid
    QString stock = QStringLiteral("0");            // xmkc
    QString mnemonic;                               // Xmjp
    QString clockCode;                              // XmBz
    bool stopped = false;        // xmStop
    bool frontSale = true;       // xmxs
    bool stockKept = false;      // xmkczt
    bool mayGift = false;        // xmzs
    bool marketPrice = false;    // xmsjsp
    bool discount = false;       // Xmzk
    bool minimumCharge = false;  // xmzdxf: not on the form, kept as loaded
    bool technician = false;     // xmxyfw
    bool firstTurn = false;      // xmhead
    int duration = 0;            // Xmlong, minutes
    bool extraTurn = false;      // XmAdd
    QString extraPrice = QStringLiteral("0");  // Xmjzdj
    bool rotation = false;       // Xmlz
};

std::optional<ItemRecord> LoadItem(Database& db, const QString& code);

// The next item code ("0000" template); empty when it cannot be proposed.
QString SuggestItemCode(Database& db);

enum class ItemField {
    None, Code, Name, Unit, SalePrice, PurchasePrice, Cost, Category, Stock, ExtraPrice, ClockCode
};

struct ItemSaveResult {
    OpResult outcome;  // "操作成功！" on success
    ItemField focus = ItemField::None;
};

// Validates and writes the item in one transaction; the log row follows only a commit. The
// clock-report code must not belong to another item, on modify as on add.
ItemSaveResult SaveItem(Database& db, const Session& session, ItemFormMode mode, const ItemRecord& item);

// Whether the selected item (nullopt = no row) can be opened for modifying.
OpResult CheckModifyItem(Database& db, const Session& session, const std::optional<QString>& code);

// Deletes an item after the operator's Yes; nullopt = no row selected.
OpResult DeleteItem(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& code);

struct ItemListFilter {
    QString categoryCode;      // empty = the root "消费项目分类": every category
    bool hideStopped = false;  // 不显示停止的项目
    QString search;            // code, name or mnemonic contains it
};

struct ItemListRow {
    QString code, name, unit;
    double salePrice = 0, purchasePrice = 0, cost = 0;
    QString categoryName;
    bool minimumCharge = false, stopped = false, mayGift = false, frontSale = false, marketPrice = false;
    double stock = 0;
};

std::vector<ItemListRow> LoadItemList(Database& db, const ItemListFilter& filter);

// The list box "不显示停止的项目" (System.ini [BXSTZXM] BXSTZXM).
bool ReadHideStoppedItems(const SettingsFile& system);
void WriteHideStoppedItems(SettingsFile& system, bool hide);

}  // namespace qarvo
