#pragma once
// "消费退单查询" (the archived lines written by a return) and "充值单查询" (recharge records with
// their members).

#include "billing/problem_bills.h"
#include "data/money.h"
#include "data/report_filters.h"
#include "data/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kReturnsQueryRight = QStringLiteral("xftdcx");
inline const QString kRechargeQueryRight = QStringLiteral("hy_czd");
inline const QString kAllIntroducersChoice = QStringLiteral("所有服务员");

// "时间类型：" in choice order: xfsj (the default), jzsj, jbsj, rjxf.
enum class ReturnTimeKind { Booked, Settled, HandedOver, DailyClose };
const QStringList& ReturnTimeKinds();

struct ReturnsFilter {
    ReportPeriod period;
    ReturnTimeKind timeKind = ReturnTimeKind::Booked;
    QString operatorNo;  // empty for "所有操作员"
    QString room;        // "房间号：": fth or xfhb contains
    QString item;        // "项目名称：": xmbm, xmmc or jp contains
};

struct ReturnsResult {
    OpResult result;
    std::vector<ProblemBillLine> lines;
    double quantity = 0;  // footer
    Money amount;
};

// Refused without "消费退单查询".
OpResult OpenReturnsQuery(const Session& session);
ReturnsResult QueryReturns(Database& db, const Session& session, const ReturnsFilter& filter);

// "统计时间类型：" in choice order: CzCreated, Czjbsj, Czrjsj.
enum class RechargeTimeKind { Recharged, HandedOver, DailyClose };
const QStringList& RechargeTimeKinds();

struct RechargesFilter {
    ReportPeriod period;
    RechargeTimeKind timeKind = RechargeTimeKind::Recharged;
    QString introducer;  // Czbm; empty for "所有服务员"
    QString operatorNo;  // CzUser; empty for "所有操作员"
    QString text;        // "卡号/姓名/拼音码": hybh, CardNum, hyxm, hyjp, hydh or CzRemark contains
};

struct RechargeRecord {
    QString number;       // Czdh
    QDateTime at;         // CzCreated
    QString operatorNo;   // CzUser
    Money received;       // Czssje
    Money credited;       // Czczje
    QString remark;       // CzRemark
    QString cardNumber;   // CardNum
    QString memberName;   // hyxm
    QDateTime handedOverAt;  // Czjbsj
    QDateTime closedAt;      // Czrjsj
    QString station;      // CZsyd
    QString introducer;   // Czbm
    QString method;       // CZfs
    Money bonus;          // Czczje − Czssje
};

struct RechargesResult {
    OpResult result;
    std::vector<RechargeRecord> records;
    Money received, credited, bonus;  // footer
};

// "介绍人：" choices: "所有服务员" then every employee number.
QStringList IntroducerChoices(Database& db);
// Refused without "充值查询", the right of the members window's "充值单查询".
OpResult OpenRechargeQuery(const Session& session);
RechargesResult QueryRecharges(Database& db, const Session& session, const RechargesFilter& filter);

}  // namespace qarvo
