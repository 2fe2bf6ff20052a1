#pragma once
// The per-item lines of discount schemes and VIP levels (zkmx): one rate ("折") or fixed price
// ("价") per item and scheme, edited item by item or a whole category at once, and read by the
// checkout. Also which schemes a cashier may use at checkout.

#include "admin/session.h"
#include "data/money.h"
#include "billing/bill_computation.h"
#include "data/result.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

inline const QString kRateLineKind = QStringLiteral("折");
inline const QString kPriceLineKind = QStringLiteral("价");

// The node picked in the editor's item tree. A category's key is its kinid, an item's its Xmbm.
struct ItemNode {
    enum Pick { Nothing, Root, Category, Item } pick = Nothing;
    QString key;
    QString name;
};

// One item under the tree's categories.
struct TreeItem {
    QString code;      // Xmbm
    QString name;      // xmmc
    QString category;  // xmlb
};

// Every item, by code, for the editor's tree.
std::vector<TreeItem> LoadTreeItems(Database& db);

// One line of the editor's grid.
struct SchemeLineRow {
    qint64 lineCode = 0;   // zkmxcode
    QString itemCode;      // 编码
    QString itemName;      // 项目名称
    Money listPrice;       // 折前价 (xmxsj)
    QString categoryName;  // 项目类别
    double rate = 0;       // 折扣比率 (xmbl)
    Money price;           // 会员价 (xmhyj)
    QString kind;          // 状态 (xmdzzt)
};

// The lines of |schemeCode|: all of them for the root (or nothing), those of the category and its
// sub-categories for a category, the item's own for an item.
std::vector<SchemeLineRow> LoadSchemeLineRows(Database& db, const QString& schemeCode, const ItemNode& node);

// Writes "打开项目设置窗口" to the operation log when the editor opens.
void LogSchemeEditorOpened(Database& db, const Session& session);

// "设置折扣": a category or an item must be picked.
OpResult CheckSetSchemeLine(const ItemNode& node);

enum class LineValue { Rate, Price };
enum class LineField { None, Rate, Price };

struct SchemeLineSave {
    OpResult result;
    LineField focus = LineField::None;  // the field to correct
};

// Sets |value| (the typed rate or price) for the item, or for every item of the category and its
// sub-categories, replacing the lines there were, in one transaction ("保存失败！"). Needs zksz.
SchemeLineSave SaveSchemeLine(Database& db, const Session& session, const QString& schemeCode, const ItemNode& node,
                              LineValue kind, const QString& value);

// "移除右边": the grid's current line (nullopt: the grid is empty), after the operator confirms.
OpResult RemoveSchemeLine(Database& db, const Session& session, Prompter& prompter,
                          const std::optional<SchemeLineRow>& current);

// "全部删除": every line the grid shows for |node|, after the operator confirms.
OpResult RemoveNodeLines(Database& db, const Session& session, Prompter& prompter, const QString& schemeCode,
                         const ItemNode& node);

// The lines of |schemeCode| by item code. A fixed price wins over a rate for the same item.
std::map<QString, SchemeLine> LoadSchemeLines(Database& db, const QString& schemeCode);

struct CheckoutScheme {
    QString code;  // zkfsbm
    QString name;  // zkfsmc
};

// The schemes "折扣方案选择" offers to |authorityOperatorNo|: offered at checkout (jzxz), "NORMAL",
// valid on the server's date and permitted in ZKQx; by start date.
std::vector<CheckoutScheme> CheckoutSchemes(Database& db, const QString& authorityOperatorNo);

// The scheme a checkout starts with (jzmr), under the same conditions but jzxz; nullopt when none.
std::optional<CheckoutScheme> DefaultCheckoutScheme(Database& db, const QString& operatorNo);

}  // namespace qarvo
