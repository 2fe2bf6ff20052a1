#include "consumption/items.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/money.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/row_delete.h"
#include "data/server_time.h"
#include "data/settings_file.h"

namespace qarvo {

namespace {

const QString kItemDuplicateCodeText = QStringLiteral("该编码已经存在！");

// Blank text is no number either: "" gives nullopt, not 0, so SaveItem must test for blank text
// separately to tell it from a typing error.
std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A price saved before amounts were limited may lie beyond Money: shown as stored, so the form
// refuses it instead of saving 0.
QString priceText(double stored) {
    // Only the range error is handled here. The fixed format keeps a huge value in plain digits,
    // for example 1e15 as 1000000000000000.00 and not as 1e+15.
    try {
        return Money::fromDouble(stored).toString();
    } catch (const std::out_of_range&) {
        return QString::number(stored, 'f', 2);
    }
}

// Pairs the message with the field that should get the focus; failures built without this helper
// leave the focus at None.
ItemSaveResult refuse(const QString& text, ItemField field) { return {OpResult::failure(text), field}; }

// The item's own row is left out, so that modifying an item without touching its clock code is not
// refused as a duplicate of itself.
bool clockCodeTaken(Database& db, const QString& clockCode, const QString& ownCode) {
    return db.exists(QStringLiteral("SELECT 1 FROM xfxm WHERE XmBz = ? AND Xmbm <> ?"), {clockCode, ownCode});
}

}  // namespace

// The log row is written only once the right is confirmed, so a refused opening leaves no entry
// here.
OpResult OpenItemSetup(Database& db, const Session& session) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    WriteLog(db, session.operatorNo, QStringLiteral("打开项目设置窗口"), QStringLiteral("DK"));
    return OpResult::success();
}

// Gives nullopt when no row has the code. Prices and stock become text because ItemRecord holds
// what the form shows and SaveItem later parses.
std::optional<ItemRecord> LoadItem(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM xfxm WHERE Xmbm = ?"), {code});
    if (!row)
        return std::nullopt;
    ItemRecord r;
    r.code = row->text(QStringLiteral("Xmbm"));
    r.name = row->text(QStringLiteral("xmmc"));
    r.unit = row->text(QStringLiteral("Xmdw"));
    r.salePrice = priceText(row->number(QStringLiteral("xmxsj")));
    r.purchasePrice = priceText(row->number(QStringLiteral("xmjhj")));
    r.cost = priceText(row->number(QStringLiteral("xmcbj")));
    r.category = row->text(QStringLiteral("xmlb"));
    r.stock = QString::number(row->number(QStringLiteral("xmkc")));
    r.mnemonic = row->text(QStringLiteral("Xmjp"));
    r.clockCode = row->text(QStringLiteral("XmBz"));
    r.stopped = row->flag(QStringLiteral("xmStop"));
    r.frontSale = row->flag(QStringLiteral("xmxs"));
    r.stockKept = row->flag(QStringLiteral("xmkczt"));
    r.mayGift = row->flag(QStringLiteral("xmzs"));
    r.marketPrice = row->flag(QStringLiteral("xmsjsp"));
    r.discount = row->flag(QStringLiteral("Xmzk"));
    r.minimumCharge = row->flag(QStringLiteral("xmzdxf"));
    r.technician = row->flag(QStringLiteral("xmxyfw"));
    r.firstTurn = row->flag(QStringLiteral("xmhead"));
    r.duration = int(row->integer(QStringLiteral("Xmlong")));
    r.extraTurn = row->flag(QStringLiteral("XmAdd"));
    r.extraPrice = priceText(row->number(QStringLiteral("Xmjzdj")));
    r.rotation = row->flag(QStringLiteral("Xmlz"));
    return r;
}

// The code is only a proposal, so a failure to build one gives an empty string and no error.
// SaveItem looks for a duplicate itself when the item is added.
QString SuggestItemCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("Xmbm"), QStringLiteral("xfxm"), QString(), QStringLiteral("0000"));
    } catch (const std::exception&) {
        return {};
    }
}

ItemSaveResult SaveItem(Database& db, const Session& session, ItemFormMode mode, const ItemRecord& item) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return {right};
    const QString code = item.code.trimmed();
    const QString name = item.name.trimmed();
    const QString clockCode = item.clockCode.trimmed();
    if (code.isEmpty())
        return refuse(QStringLiteral("编码不能为空！"), ItemField::Code);
    if (name.isEmpty())
        return refuse(QStringLiteral("项目名称不能为空！"), ItemField::Name);
    if (item.unit.trimmed().isEmpty())
        return refuse(QStringLiteral("计量单位不能为空！"), ItemField::Unit);
    if (item.category.trimmed().isEmpty())
        return refuse(QStringLiteral("项目类别不能为空！"), ItemField::Category);
    const auto sale = Money::parse(item.salePrice, kFloatAmountDigits);
    if (!sale)
        return refuse(QStringLiteral("销售价格不是一个合法的数字！"), ItemField::SalePrice);
    const auto purchase = Money::parse(item.purchasePrice, kFloatAmountDigits);
    if (!purchase)
        return refuse(QStringLiteral("进货价格不是一个合法的数字！"), ItemField::PurchasePrice);
    const auto cost = Money::parse(item.cost, kFloatAmountDigits);
    if (!cost)
        return refuse(QStringLiteral("参考成本不是一个合法的数字！"), ItemField::Cost);
    const auto stock = number(item.stock);
    if (!item.stock.trimmed().isEmpty() && !stock)
        return refuse(QStringLiteral("当前库存不是一个合法的数字！"), ItemField::Stock);
    const auto extraPrice = Money::parse(item.extraPrice);
    if (!item.extraPrice.trimmed().isEmpty() && !extraPrice)
        return refuse(QStringLiteral("加钟价格不是一个合法的数字！"), ItemField::ExtraPrice);
    // An empty stock or extra-turn price passes the checks above but cannot be stored.
    if (!stock || !extraPrice)
        return {OpResult::failure(kOperationFailedText)};

    // Without the technician box the turn flags mean nothing.
    const bool technician = item.technician;
    const bool firstTurn = technician && item.firstTurn;
    const bool extraTurn = technician && item.extraTurn;
    const bool rotation = technician && item.rotation;

    try {
        const auto refusal = RunRefusableWrite<ItemSaveResult>(db, [&]() -> std::optional<ItemSaveResult> {
            // The clock-report code has no unique key (older items have none), so item saves of
            // several workstations take turns.
            LockNumbering(db, QStringLiteral("xfxm"));
            if (mode == ItemFormMode::Add && db.exists(QStringLiteral("SELECT 1 FROM xfxm WHERE Xmbm = ?"), {code}))
                return refuse(kItemDuplicateCodeText, ItemField::Code);
            if (!clockCode.isEmpty() && clockCodeTaken(db, clockCode, code))
                return refuse(QStringLiteral("报钟编码已经存在！"), ItemField::ClockCode);
            const QDateTime now = ServerTime(db);
            const Params values{name,
                                item.unit.trimmed(),
                                sale->toDouble(),
                                purchase->toDouble(),
                                cost->toDouble(),
                                item.category.trimmed(),
                                *stock,
                                item.mnemonic.trimmed(),
                                clockCode,
                                item.stopped,
                                item.frontSale,
                                item.stockKept,
                                item.mayGift,
                                item.marketPrice,
                                item.discount,
                                item.minimumCharge,
                                QStringLiteral("0"),
                                technician,
                                firstTurn,
                                item.duration,
                                extraTurn,
                                extraPrice->toDouble(),
                                rotation,
                                QString()};
            const QString columns = QStringLiteral(
                "xmmc, Xmdw, xmxsj, xmjhj, xmcbj, xmlb, xmkc, Xmjp, XmBz, xmStop, xmxs, xmkczt, xmzs, xmsjsp, Xmzk, "
                "xmzdxf, NOtVisible, xmxyfw, xmhead, Xmlong, XmAdd, Xmjzdj, Xmlz, Xmjslb");
            if (mode == ItemFormMode::Add) {
                Params params = values;
                params << code << now << session.operatorNo << now << session.operatorNo;
                db.exec(QStringLiteral("INSERT INTO xfxm (%1, Xmbm, xmtjsj, xmTJr, xmxgsj, xmxgr) VALUES "
                                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?)")
                            .arg(columns),
                        params);
                WriteLog(db, session.operatorNo, QStringLiteral("增加项目编码 ") + code + QStringLiteral(" ,名称") + name,
                         QStringLiteral("SCXG"));
            } else {
                QString assignments;
                for (const QString& column : columns.split(QStringLiteral(", ")))
                    assignments += column + QStringLiteral(" = ?, ");
                Params params = values;
                params << now << session.operatorNo << code;
                if (db.exec(QStringLiteral("UPDATE xfxm SET %1xmxgsj = ?, xmxgr = ? WHERE Xmbm = ?").arg(assignments),
                            params) == 0)
                    return ItemSaveResult{OpResult::failure(kOperationFailedText)};
                WriteLog(db, session.operatorNo,
                         QStringLiteral("修改项目编码 ") + code + QStringLiteral(" ,名称") + name + QStringLiteral("的信息"),
                         QStringLiteral("SCXG"));
            }
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("SaveItem"), e);
        if (mode == ItemFormMode::Add) {
            if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM xfxm WHERE Xmbm = ?"), {code}))
                return refuse(kItemDuplicateCodeText, ItemField::Code);
        }
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success(QStringLiteral("操作成功！"))};
}

// The list may be older than the table, so the code is looked up again; a row that has vanished
// gets the same message as no selection.
OpResult CheckModifyItem(Database& db, const Session& session, const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    if (!code || !db.exists(QStringLiteral("SELECT 1 FROM xfxm WHERE Xmbm = ?"), {*code}))
        return OpResult::failure(kNoRowText);
    return OpResult::success();
}

OpResult DeleteItem(Database& db, const Session& session, Prompter& prompter, const std::optional<QString>& code) {
    if (OpResult right = RequirePermission(session, kItemSetupRight); !right)
        return right;
    if (!code || code->trimmed().isEmpty())
        return OpResult::failure(kNoRowText);
    return DeleteConfirmedRow(db, MsgBox(prompter, QStringLiteral("删除此项目可能会造成部分数据的丢失,系统建议停用该项目,真的要删除吗？"), 1),
                              QStringLiteral("DELETE FROM xfxm WHERE Xmbm = ?"), *code, QStringLiteral("DeleteItem"));
}

// Conditions are appended one by one, and each adds its parameters at the same moment, because
// placeholders are matched by position. The join drops an item whose category has no row in xmlb.
std::vector<ItemListRow> LoadItemList(Database& db, const ItemListFilter& filter) {
    QString sql = QStringLiteral("SELECT xfxm.*, xmlb.kindname FROM xfxm, xmlb WHERE xfxm.xmlb = xmlb.kinid");
    Params params;
    if (!filter.categoryCode.isEmpty()) {
        // A category's code is part of every descendant's code.
        sql += QStringLiteral(" AND xfxm.xmlb LIKE ?");
        params << QStringLiteral("%") + filter.categoryCode + QStringLiteral("%");
    }
    if (filter.hideStopped) {
        // COALESCE keeps rows whose NOtVisible is NULL: a bare comparison of NULL with "1" is not
        // true in SQL and would drop them.
        sql += QStringLiteral(" AND COALESCE(xfxm.NOtVisible, '') <> ? AND xfxm.xmStop = ?");
        params << QStringLiteral("1") << false;
    }
    const QString pattern = Dialect::containsPattern(filter.search.trimmed());
    const Dialect& d = db.dialect();
    // The outer brackets matter. AND binds tighter than OR, so without them a match on name or
    // mnemonic would bypass the category and stopped filters and even the join condition.
    sql += QStringLiteral(" AND ((%1) OR (%2) OR (%3)) ORDER BY xfxm.Xmbm")
               .arg(d.likeNoCase(QStringLiteral("xfxm.Xmbm")), d.likeNoCase(QStringLiteral("xfxm.xmmc")),
                    d.likeNoCase(QStringLiteral("xfxm.Xmjp")));
    // One copy for each of the three columns compared, after the parameters of the optional
    // filters.
    params << pattern << pattern << pattern;

    std::vector<ItemListRow> rows;
    for (const Row& row : db.query(sql, params)) {
        ItemListRow r;
        r.code = row.text(QStringLiteral("Xmbm"));
        r.name = row.text(QStringLiteral("xmmc"));
        r.unit = row.text(QStringLiteral("Xmdw"));
        r.salePrice = row.number(QStringLiteral("xmxsj"));
        r.purchasePrice = row.number(QStringLiteral("xmjhj"));
        r.cost = row.number(QStringLiteral("xmcbj"));
        r.categoryName = row.text(QStringLiteral("kindname"));
        r.minimumCharge = row.flag(QStringLiteral("xmzdxf"));
        r.stopped = row.flag(QStringLiteral("xmStop"));
        r.mayGift = row.flag(QStringLiteral("xmzs"));
        r.frontSale = row.flag(QStringLiteral("xmxs"));
        r.marketPrice = row.flag(QStringLiteral("xmsjsp"));
        r.stock = row.number(QStringLiteral("xmkc"));
        rows.push_back(r);
    }
    return rows;
}

// The same word is both section and key, and WriteHideStoppedItems must use the same pair. With
// nothing stored the result is false, so stopped items are listed.
bool ReadHideStoppedItems(const SettingsFile& system) {
    return system.flag(QStringLiteral("BXSTZXM"), QStringLiteral("BXSTZXM"), false);
}

void WriteHideStoppedItems(SettingsFile& system, bool hide) {
    system.setFlag(QStringLiteral("BXSTZXM"), QStringLiteral("BXSTZXM"), hide);
}

}  // namespace qarvo
