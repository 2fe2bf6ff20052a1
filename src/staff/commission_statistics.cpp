/*
 * Answers the read-only questions behind the employee commission report: totals by employee,
 * single lines, card sales, a combined sum per employee and guest ratings. Each query checks the
 * commission right first, then builds its conditions and parameters, runs the SQL and copies the
 * rows into a plain result struct. Footer totals come back on the rows as window sums, except for
 * card sales, where a second statement takes them. A refusal or database error travels in the
 * result's own status, so empty rows alone don't tell a caller whether the query ran. Nothing is
 * kept between calls apart from the fixed choice lists.
 */
#include "staff/commission_statistics.h"

#include "admin/permission_check.h"
#include "billing/payment_lines_query.h"
#include "consumption/item_categories.h"
#include "consumption/sales_detail.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "staff/employees.h"

namespace qarvo {

namespace {

// Compared with tczl in SQL and with the kind of a summary row in DrillDown, so both texts must
// equal the stored values exactly.
const QString kTechnicianKind = QStringLiteral("技师");
const QString kAttendantKind = QStringLiteral("服务");

// The moment compared, a fixed column of ours for each time kind.
QString commissionMoment(CommissionTimeKind kind) {
    // The returned name is pasted into the SQL text, not bound as a parameter, so it must stay a
    // literal from this switch. Settlement time is the fallback.
    switch (kind) {
    case CommissionTimeKind::HandedOver: return QStringLiteral("tcjbsj");
    case CommissionTimeKind::DailyClose: return QStringLiteral("tcrjsj");
    default: return QStringLiteral("tcjzsj");
    }
}

// The card table has its own three columns for the same time kinds, so a new kind needs a case
// both here and in commissionMoment.
QString cardMoment(CommissionTimeKind kind) {
    switch (kind) {
    case CommissionTimeKind::HandedOver: return QStringLiteral("skjbsj");
    case CommissionTimeKind::DailyClose: return QStringLiteral("skrj");
    default: return QStringLiteral("sksj");
    }
}

// Both ends are inclusive. A line whose chosen moment is still NULL fails both comparisons, so
// choosing the handover time, for example, leaves out lines without one.
void addPeriod(const QString& moment, const CommissionPeriod& period, QString& where, Params& params) {
    where += QStringLiteral(" AND %1 <= ? AND %1 >= ?").arg(moment);
    // The end is bound before the start because the text above tests "<= ?" first; swapping either
    // one alone would make nearly every period come back empty.
    params << period.to << period.from;
}

// The first two types compare the kind of the line and bind one value; the turn types test a
// boolean column and bind none. All leaves both the text and the parameters untouched.
void addType(CommissionType type, QString& where, Params& params) {
    switch (type) {
    case CommissionType::All: return;
    case CommissionType::Technician: where += QStringLiteral(" AND tczl = ?"); params << kTechnicianKind; return;
    case CommissionType::Attendant: where += QStringLiteral(" AND tczl = ?"); params << kAttendantKind; return;
    case CommissionType::Extra: where += QStringLiteral(" AND Tcjz = TRUE"); return;
    case CommissionType::Rotation: where += QStringLiteral(" AND Tclz = TRUE"); return;
    case CommissionType::Requested: where += QStringLiteral(" AND Tcdz = TRUE"); return;
    case CommissionType::Bought: where += QStringLiteral(" AND Tcmz = TRUE"); return;
    }
}

// An "all" entry or nothing chosen adds no condition.
void addEquals(const QString& column, const QString& chosen, const QString& all, QString& where, Params& params) {
    // Trimmed before the comparison, so " 08 " filters on "08" and a text of blanks counts as no
    // choice. The column name goes into the SQL as it stands and must come from a constant.
    const QString value = chosen.trimmed();
    if (value.isEmpty() || value == all)
        return;
    where += QStringLiteral(" AND %1 = ?").arg(column);
    params << value;
}

// The card-sale commission lines (Card_Tcmx) of the period and the chosen employee.
void addCardFilter(const CommissionPeriod& period, const QString& employee, QString& where, Params& params) {
    // Shared by the card page and the employee summary, so both select card lines by the same
    // period and employee rules.
    addPeriod(cardMoment(period.kind), period, where, params);
    addEquals(QStringLiteral("ygdm"), employee, kAllEmployeesChoice, where, params);
}

// A template because the result structs have no common base, only a member called result. It is
// filled in either case, so a permitted query goes on with its status already set to ok.
template <typename Outcome>
bool refusedWithoutRight(const Session& session, Outcome& outcome) {
    outcome.result = OpenCommissionStatistics(session);
    return !outcome.result.ok;
}

// A page whose read failed shows nothing of it, and "操作失败！"; the reason goes to the log.
template <typename Outcome>
void readFailed(const char* operation, const DbError& error, Outcome& outcome) {
    // The whole outcome is replaced first, which drops rows and totals read before the error; the
    // failure is set afterwards, or the reset would wipe it.
    LogFailure(QString::fromLatin1(operation), error);
    outcome = Outcome{};
    outcome.result = OpResult::failure(kOperationFailedText);
}

}  // namespace

// The order must follow CommissionTimeKind, since the position in this list is cast to the enum.
// The static list is built once, so the returned reference stays valid between calls.
const QStringList& CommissionTimeKinds() {
    static const QStringList kinds{QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")};
    return kinds;
}

// For example "交班时间" is found at index 1 and becomes HandedOver. An unknown or empty text gives -1
// and falls back to Settled.
CommissionTimeKind CommissionTimeKindOf(const QString& choice) {
    const int i = CommissionTimeKinds().indexOf(choice);
    return i < 0 ? CommissionTimeKind::Settled : static_cast<CommissionTimeKind>(i);
}

// Same rule as the time kinds: position equals enum value. Inserting a type in the middle means
// inserting it at the same place in CommissionType.
const QStringList& CommissionTypes() {
    static const QStringList types{QStringLiteral("所有提成"),     QStringLiteral("技师类提成"),   QStringLiteral("服务员提成"),
                                   QStringLiteral("技师加钟提成"), QStringLiteral("技师轮钟提成"), QStringLiteral("技师点钟提成"),
                                   QStringLiteral("技师买钟提成")};
    return types;
}

// "技师加钟提成" stands at index 3 and so becomes Extra; a text outside the list gives All, which adds
// no condition.
CommissionType CommissionTypeOf(const QString& choice) {
    const int i = CommissionTypes().indexOf(choice);
    return i < 0 ? CommissionType::All : static_cast<CommissionType>(i);
}

// Used both when the window opens and by each query through refusedWithoutRight, so a query called
// from elsewhere is checked as well.
OpResult OpenCommissionStatistics(const Session& session) { return RequirePermission(session, kCommissionStatisticsRight); }

// The first entry is the very text addEquals skips, so choosing it yields every employee without
// special handling in the queries.
QStringList CommissionEmployeeChoices(Database& db) {
    return QStringList{kAllEmployeesChoice} + EmployeeNumbers(db);
}

// One row per combination of staff number, name, initials, kind and area. A staff number with
// lines in two areas therefore appears twice, and the footer still counts each line once.
CommissionSummary QueryCommissionSummary(Database& db, const Session& session, const CommissionSummaryFilter& filter) {
    CommissionSummary out;
    if (refusedWithoutRight(session, out))
        return out;
    QString where;
    Params params;
    // Each helper adds its condition and its values in one step, so placeholders and parameters
    // stay in the same order. A condition added by hand must do both at the same point.
    addPeriod(commissionMoment(filter.period.kind), filter.period, where, params);
    addType(filter.type, where, params);
    addEquals(QStringLiteral("tcgh"), filter.technician, kAllTechniciansChoice, where, params);
    addEquals(QStringLiteral("tcgh"), filter.attendant, kAllAttendantsChoice, where, params);
    // The footer sums ride along as window totals over the groups: one pass over the lines.
    const QString sql = QStringLiteral("SELECT SUM(tcxmsl) AS sl, tcgh, tcxm, tcygjp, tczl, syd, SUM(tcje) AS je, "
                                       "SUM(SUM(tcxmsl)) OVER () AS total_sl, SUM(SUM(tcje)) OVER () AS total_je "
                                       "FROM Ygtcmx WHERE 1 = 1") +
                        where + QStringLiteral(" GROUP BY tcgh, tcxm, tcygjp, tczl, syd ORDER BY tcgh, tcxm, tcygjp, tczl, syd");
    try {
        for (const Row& row : db.query(sql, params)) {
            out.rows.push_back({row.text(QStringLiteral("tcgh")), row.text(QStringLiteral("tcxm")), row.text(QStringLiteral("tcygjp")),
                                row.text(QStringLiteral("tczl")), row.text(QStringLiteral("syd")), row.number(QStringLiteral("sl")),
                                row.money(QStringLiteral("je"))});
            // Each row carries the same grand totals, so assigning them in every pass just repeats
            // the value. With no rows the loop never runs and the totals keep their zero defaults.
            out.quantity = row.number(QStringLiteral("total_sl"));
            out.amount = row.money(QStringLiteral("total_je"));
        }
    } catch (const DbError& error) {
        readFailed("QueryCommissionSummary", error, out);
    }
    return out;
}

// One row per bill, item, employee, price, set of times and set of turn flags. Ygtcmx is joined
// with the catalogue Xfxm through the condition below, which binds no parameter.
CommissionDetail QueryCommissionDetail(Database& db, const Session& session, const CommissionDetailFilter& filter) {
    CommissionDetail out;
    if (refusedWithoutRight(session, out))
        return out;
    const Dialect& d = db.dialect();
    // Only lines whose item is still in the catalogue.
    QString where = QStringLiteral(" AND Xmbm = tcxmbm");
    Params params;
    addPeriod(commissionMoment(filter.period.kind), filter.period, where, params);
    addType(filter.type, where, params);
    // The root of the category tree stands for the whole catalogue, so like an empty code it adds
    // no condition.
    const QString category = filter.category.trimmed();
    if (!category.isEmpty() && category != kCategoryRootCode) {
        where += QStringLiteral(" AND ") + d.likeNoCase(QStringLiteral("xmlb"));
        // This condition has one placeholder, bound here so that it falls between those of the
        // type and of the staff numbers.
        params << Dialect::containsPattern(category);
    }
    addEquals(QStringLiteral("tcgh"), filter.technician, kAllTechniciansChoice, where, params);
    addEquals(QStringLiteral("tcgh"), filter.attendant, kAllAttendantsChoice, where, params);
    addEquals(QStringLiteral("tcczy"), filter.operatorNo, kAllOperatorsChoice, where, params);
    // The search text is looked for in name, code and initials as stored on the commission line,
    // not in the catalogue entry.
    AddContainsAny(d, filter.item, {QStringLiteral("tcxmmc"), QStringLiteral("tcxmbm"), QStringLiteral("tcxmjp")}, where, params);
    // A group with several turn flags counts its quantity under each of them.
    // The footer sums ride along as window totals over the groups.
    const QString grouped = QStringLiteral(
        "SELECT tczdh, tcxmmc, tcxmbm, tcxmjp, SUM(tcxmsl) AS sl, tcxmdj, tcgh, tcxm, tcygjp, tczl, tcrjsj, tcjzsj, tcjbsj, syd, "
        "SUM(tcje) AS je, tcczy, CASE WHEN Tcjz = TRUE THEN SUM(tcxmsl) ELSE 0 END AS jz, "
        "CASE WHEN Tclz = TRUE THEN SUM(tcxmsl) ELSE 0 END AS lz, CASE WHEN Tcdz = TRUE THEN SUM(tcxmsl) ELSE 0 END AS dz, "
        "CASE WHEN Tcmz = TRUE THEN SUM(tcxmsl) ELSE 0 END AS mz, SUM(SUM(tcje)) OVER () AS total_je, "
        "SUM(tcxmdj) OVER () AS total_dj, SUM(CASE WHEN Tcdz = TRUE THEN SUM(tcxmsl) ELSE 0 END) OVER () AS total_dz, "
        "SUM(CASE WHEN Tcjz = TRUE THEN SUM(tcxmsl) ELSE 0 END) OVER () AS total_jz, "
        "SUM(CASE WHEN Tclz = TRUE THEN SUM(tcxmsl) ELSE 0 END) OVER () AS total_lz, "
        "SUM(CASE WHEN Tcmz = TRUE THEN SUM(tcxmsl) ELSE 0 END) OVER () AS total_mz FROM Ygtcmx, Xfxm WHERE 1 = 1") +
                            where + QStringLiteral(" GROUP BY tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmdj, tcgh, tcxm, tcygjp, tczl, tcrjsj, "
                                                   "tcjzsj, tcjbsj, syd, tcczy, Tcjz, Tclz, Tcdz, Tcmz");
    try {
        for (const Row& row : db.query(grouped + QStringLiteral(" ORDER BY tczdh, tcgh, tcxmbm"), params)) {
            CommissionDetailRow r;
            r.bill = row.text(QStringLiteral("tczdh"));
            r.itemName = row.text(QStringLiteral("tcxmmc"));
            r.itemCode = row.text(QStringLiteral("tcxmbm"));
            r.itemInitials = row.text(QStringLiteral("tcxmjp"));
            r.quantity = row.number(QStringLiteral("sl"));
            r.price = row.money(QStringLiteral("tcxmdj"));
            r.staffNo = row.text(QStringLiteral("tcgh"));
            r.name = row.text(QStringLiteral("tcxm"));
            r.initials = row.text(QStringLiteral("tcygjp"));
            r.kind = row.text(QStringLiteral("tczl"));
            r.dailyClose = row.dateTime(QStringLiteral("tcrjsj"));
            r.settled = row.dateTime(QStringLiteral("tcjzsj"));
            r.handedOver = row.dateTime(QStringLiteral("tcjbsj"));
            r.area = row.text(QStringLiteral("syd"));
            r.amount = row.money(QStringLiteral("je"));
            r.operatorNo = row.text(QStringLiteral("tcczy"));
            // The four turn columns come from the flags of the group: quantity 2 with only Tcdz
            // set gives requested 2 and the other three 0. A group without flags has 0 in all
            // four.
            r.extra = row.number(QStringLiteral("jz"));
            r.rotation = row.number(QStringLiteral("lz"));
            r.requested = row.number(QStringLiteral("dz"));
            r.bought = row.number(QStringLiteral("mz"));
            out.rows.push_back(r);
            out.amount = row.money(QStringLiteral("total_je"));
            // This sums the unit price once per group, without the quantity: groups of 3 at 100
            // and 1 at 80 give 180.
            out.price = row.money(QStringLiteral("total_dj"));
            out.requested = row.number(QStringLiteral("total_dz"));
            out.extra = row.number(QStringLiteral("total_jz"));
            out.rotation = row.number(QStringLiteral("total_lz"));
            out.bought = row.number(QStringLiteral("total_mz"));
        }
    } catch (const DbError& error) {
        readFailed("QueryCommissionDetail", error, out);
    }
    return out;
}

// Operator, item and category stay empty, so the detail covers everything behind the summary row
// for that employee, period and type. Only one of the two staff fields is set, since both filter
// tcgh and two different numbers would match nothing.
CommissionDetailFilter DrillDown(const CommissionSummaryFilter& summary, const CommissionSummaryRow& row) {
    CommissionDetailFilter detail;
    detail.period = summary.period;
    detail.type = summary.type;
    if (row.kind == kTechnicianKind)
        detail.technician = row.staffNo;
    else
        detail.attendant = row.staffNo;
    return detail;
}

CardCommissions QueryCardCommissions(Database& db, const Session& session, const CommissionPeriod& period,
                                     const QString& employee) {
    CardCommissions out;
    if (refusedWithoutRight(session, out))
        return out;
    // The condition and its parameters are built once and serve both the list and the sum, which
    // keeps the footer on the same selection as the rows.
    QString where;
    Params params;
    addCardFilter(period, employee, where, params);
    try {
        // Cardid settles the order of lines with the same sksj. The sort uses sksj even when the
        // period was tested on another moment.
        for (const Row& row : db.query(QStringLiteral("SELECT ygdm, ygxm, sktcd, sklb, sktcje, Tcdh, sksj, skr FROM Card_Tcmx WHERE 1 = 1") +
                                           where + QStringLiteral(" ORDER BY sksj, Cardid"),
                                       params))
            out.rows.push_back({row.text(QStringLiteral("ygdm")), row.text(QStringLiteral("ygxm")), row.text(QStringLiteral("sktcd")),
                                row.text(QStringLiteral("sklb")), row.text(QStringLiteral("Tcdh")), row.text(QStringLiteral("skr")),
                                row.money(QStringLiteral("sktcje")), row.dateTime(QStringLiteral("sksj"))});
        // SUM over no lines is NULL in SQL; COALESCE turns that into 0. If this second statement
        // fails, the rows already read are dropped as well.
        out.amount = Money::fromDouble(
            db.scalar(QStringLiteral("SELECT COALESCE(SUM(sktcje), 0) FROM Card_Tcmx WHERE 1 = 1") + where, params).toDouble());
    } catch (const DbError& error) {
        readFailed("QueryCardCommissions", error, out);
    }
    return out;
}

EmployeeCommissions QueryEmployeeCommissions(Database& db, const Session& session, const CommissionPeriod& period,
                                             const QString& employee) {
    EmployeeCommissions out;
    if (refusedWithoutRight(session, out))
        return out;
    // The four sources side by side, each adding only its own columns; quantities keep fractions.
    QString lines;
    // The conditions for Ygtcmx occur twice in the SQL, once for technicians and once for
    // attendants, so their values are copied and bound twice below.
    Params params;
    addPeriod(commissionMoment(period.kind), period, lines, params);
    addEquals(QStringLiteral("tcgh"), employee, kAllEmployeesChoice, lines, params);
    const Params lineParams = params;
    QString cards;
    Params cardParams;
    addCardFilter(period, employee, cards, cardParams);
    Params all;
    // The order follows the placeholders from left to right. With one employee chosen there are 13
    // values: kind, end, start and number for technicians, the same four for attendants, two card
    // occasions, then end, start and number for cards. With all employees there are 10.
    all << kTechnicianKind << lineParams << kAttendantKind << lineParams << QStringLiteral("办卡时提成")
        << QStringLiteral("充值提成") << cardParams;
    // UNION ALL keeps equal lines apart; a plain UNION would merge two identical commissions and
    // lose one. Columns match by position and take their names from the first SELECT, so a new
    // column needs a place in all three. A card line counts as 1 in skl.
    const QString sources =
        QStringLiteral("SELECT tcgh AS gh, tcxm AS xm, CASE WHEN Tcdz = TRUE THEN tcxmsl ELSE 0 END AS dz, "
                       "CASE WHEN Tclz = TRUE THEN tcxmsl ELSE 0 END AS lz, CASE WHEN Tcjz = TRUE THEN tcxmsl ELSE 0 END AS jz, "
                       "CASE WHEN Tcmz = TRUE THEN tcxmsl ELSE 0 END AS mz, tcje AS zlje, 0 AS spsl, 0 AS spje, 0 AS skl, "
                       "0 AS sktc FROM Ygtcmx WHERE tczl = ?") + lines +
        QStringLiteral(" UNION ALL SELECT tcgh, tcxm, 0, 0, 0, 0, 0, tcxmsl, tcje, 0, 0 FROM Ygtcmx WHERE tczl = ?") + lines +
        QStringLiteral(" UNION ALL SELECT ygdm, ygxm, 0, 0, 0, 0, 0, 0, 0, 1, sktcje FROM Card_Tcmx WHERE sktcd IN (?, ?)") + cards;
    // Each sum per employee, and the same over all employees as a window total (prefix "total_").
    const std::pair<const char*, const char*> columns[] = {
        {"dz", "dz"},     {"jz", "jz"},     {"lz", "lz"},   {"mz", "mz"},   {"dz + lz + jz + mz", "zz"},
        {"zlje", "zlje"}, {"spsl", "spsl"}, {"spje", "spje"}, {"skl", "skl"}, {"sktc", "sktc"}, {"zlje + spje + sktc", "zje"}};
    QStringList sums;
    // The pair "zlje", "zlje" becomes SUM(zlje) AS zlje, SUM(SUM(zlje)) OVER () AS total_zlje. The
    // inner sum is per employee, the outer one adds up those groups.
    for (const auto& [expression, alias] : columns)
        sums << QStringLiteral("SUM(%1) AS %2, SUM(SUM(%1)) OVER () AS total_%2")
                    .arg(QString::fromLatin1(expression), QString::fromLatin1(alias));
    // Reads one set of figures, from the plain aliases for an employee or from those with "total_"
    // for the footer. An alias read here must also stand in the columns table above.
    const auto read = [](const Row& row, const QString& prefix) {
        const auto name = [&prefix](const char* alias) { return prefix + QString::fromLatin1(alias); };
        EmployeeCommissionRow r;
        r.requested = row.number(name("dz"));
        r.extra = row.number(name("jz"));
        r.rotation = row.number(name("lz"));
        r.bought = row.number(name("mz"));
        r.turns = row.number(name("zz"));
        r.technicianAmount = row.money(name("zlje"));
        r.serviceQuantity = row.number(name("spsl"));
        r.serviceAmount = row.money(name("spje"));
        r.cardCount = row.number(name("skl"));
        r.cardAmount = row.money(name("sktc"));
        // Added up in SQL from the three amounts: 120 as technician, 30 for service and 50 for
        // cards give 200.
        r.total = row.money(name("zje"));
        return r;
    };
    try {
        for (const Row& row : db.query(QStringLiteral("SELECT gh, xm, ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
                                           sources + QStringLiteral(") s GROUP BY gh, xm ORDER BY gh, xm"),
                                       all)) {
            EmployeeCommissionRow r = read(row, QString());
            r.staffNo = row.text(QStringLiteral("gh"));
            r.name = row.text(QStringLiteral("xm"));
            out.rows.push_back(r);
            // The same totals come with each row. Staff number and name of the sums stay empty,
            // and with no rows the figures stay 0.
            out.sums = read(row, QStringLiteral("total_"));
        }
    } catch (const DbError& error) {
        readFailed("QueryEmployeeCommissions", error, out);
    }
    return out;
}

// The label joins name and number, so two employees with the same name remain separate points.
// Only a total of exactly zero is skipped; a negative one still gets a point.
std::vector<ChartPoint> EmployeeChartPoints(const EmployeeCommissions& summary) {
    std::vector<ChartPoint> points;
    for (const EmployeeCommissionRow& row : summary.rows)
        if (row.total != Money())
            points.push_back({row.name + QStringLiteral("[") + row.staffNo + QStringLiteral("]"), row.total.toDouble()});
    return points;
}

QString EmployeeChartTitle(const CommissionPeriod& period) {
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return period.from.toString(format) + QStringLiteral(" 至 ") + period.to.toString(format) + QStringLiteral("员工提成");
}

RatingSummary QueryRatings(Database& db, const Session& session, const QDateTime& from, const QDateTime& to) {
    RatingSummary out;
    if (refusedWithoutRight(session, out))
        return out;
    // Every technician served in the period is listed; other rating texts count nowhere.
    const QString grouped = QStringLiteral(
        "SELECT jsgh, jsxm, SUM(CASE WHEN Fwdc = ? THEN 1 ELSE 0 END) AS dc1, SUM(CASE WHEN Fwdc = ? THEN 1 ELSE 0 END) AS dc2, "
        "SUM(CASE WHEN Fwdc = ? THEN 1 ELSE 0 END) AS dc3, SUM(SUM(CASE WHEN Fwdc = ? THEN 1 ELSE 0 END)) OVER () AS total_dc1, "
        "SUM(SUM(CASE WHEN Fwdc = ? THEN 1 ELSE 0 END)) OVER () AS total_dc2, "
        "SUM(SUM(CASE WHEN Fwdc = ? THEN 1 ELSE 0 END)) OVER () AS total_dc3 FROM JSxf WHERE jsjzsj <= ? AND jsjzsj >= ? "
        "GROUP BY jsgh, jsxm");
    const QString ratings[] = {QStringLiteral("满意"), QStringLiteral("基本满意"), QStringLiteral("不满意")};
    // The three texts are bound twice, first for the counts per technician and then for the window
    // totals, followed by the end and the start of the period.
    const Params params{ratings[0], ratings[1], ratings[2], ratings[0], ratings[1], ratings[2], to, from};
    int rank = 0;
    try {
        for (const Row& row : db.query(grouped + QStringLiteral(" ORDER BY jsgh, jsxm"), params)) {
            // The rank is the running number in staff number order, starting at 1; it does not
            // depend on the counts.
            RatingRow r{++rank, row.text(QStringLiteral("jsgh")), row.text(QStringLiteral("jsxm")),
                        static_cast<int>(row.integer(QStringLiteral("dc1"))), static_cast<int>(row.integer(QStringLiteral("dc2"))),
                        static_cast<int>(row.integer(QStringLiteral("dc3")))};
            out.rows.push_back(r);
            out.satisfied = static_cast<int>(row.integer(QStringLiteral("total_dc1")));
            out.fair = static_cast<int>(row.integer(QStringLiteral("total_dc2")));
            out.unsatisfied = static_cast<int>(row.integer(QStringLiteral("total_dc3")));
        }
    } catch (const DbError& error) {
        readFailed("QueryRatings", error, out);
    }
    return out;
}

}  // namespace qarvo
