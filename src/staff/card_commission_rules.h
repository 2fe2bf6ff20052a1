#pragma once
// Card-sale commission rules (Card_Tcsz): what a salesperson of a position earns for issuing or
// recharging a card of a VIP level. At most one rule per position, level, card type and occasion;
// card issue and recharge read them.

#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QStringList kCardTypeCaptions{QStringLiteral("储值卡"), QStringLiteral("折扣卡")};
inline const QStringList kCardOccasions{QStringLiteral("充值提成"), QStringLiteral("办卡时提成")};
// The dialog's type list; stored as "无", "元" and "%".
inline const QStringList kCardRuleTypeCaptions{QStringLiteral("无"), QStringLiteral("固定金额提成"),
                                               QStringLiteral("按比例提成")};
inline const QString kCardAmountCaption = QStringLiteral("提成金额");

QString CardRuleTypeOfCaption(const QString& caption);

struct CardRuleRow {
    qint64 id = 0;         // Cardid
    QString position;      // Cardzw
    QString level;         // Carddj
    QString occasion;      // Cardsj
    QString cardType;      // Cardlb
    QString type;          // Cardfs: "无", "元" or "%"
    double amount = 0;     // Cardje
    QDateTime createdAt;   // Cardcj
    QString createdBy;     // Cardcjr
    QDateTime modifiedAt;  // Cardxg
    QString modifiedBy;    // Cardxgr
    QString positionName;  // kindname
    QString levelName;     // zkfsmc
};

// Every rule whose position and level still exist.
std::vector<CardRuleRow> LoadCardRules(Database& db);

struct CardRuleEntry {
    QString position;
    QString level;
    QString cardType;
    QString typeCaption;  // as listed in the dialog
    QString amount = QStringLiteral("0");
    QString occasion;
};

// "确认": replaces the rule of the same position, level, card type and occasion.
OpResult SaveCardRule(Database& db, const Session& session, const CardRuleEntry& entry);

// "删除提成": the chosen grid row.
OpResult DeleteCardRule(Database& db, const Session& session, const std::vector<CardRuleRow>& grid, int row);

}  // namespace qarvo
