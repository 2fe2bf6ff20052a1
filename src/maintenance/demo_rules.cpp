/*
 * Sets up the rules by which the demo shop gives bonuses, discounts, commissions and points.
 * AddDemoRules runs the steps in turn on the caller's database, nearly all of them through the
 * same save functions as the setup windows, and a refused save ends the run with an exception. The
 * VIP levels come first because the card rules are made for whatever levels the database then
 * lists. Categories arrive as a map from name to code, while positions are looked up by name, so
 * both must already exist under exactly these names.
 */
#include "maintenance/demo_rules.h"

#include "admin/parameters.h"
#include "billing/discount_schemes.h"
#include "data/database.h"
#include "maintenance/demo_desk.h"
#include "members/vip_levels.h"
#include "staff/card_commission_rules.h"
#include "staff/commission_plans.h"

#include <stdexcept>
#include <vector>

namespace qarvo {

namespace {

void require(const OpResult& result, const char* what) { RequireDemoStep(result, what); }

// A recharge of 1,000 credits 1,100, 1,200 or 1,300; the diamond card also pays less for services.
void addLevels(Database& db, const Session& session, const std::map<QString, QString>& categories) {
    // A null serviceRate means the level has no discount lines; its members gain only through the
    // recharge ratio.
    struct Level { const char* code; const char* name; const char* ratio; const char* serviceRate; };
    const Level levels[] = {{"0001", "银卡会员", "1.1", nullptr}, {"0002", "金卡会员", "1.2", nullptr}, {"0003", "钻石会员", "1.3", "0.9"}};
    for (const Level& level : levels) {
        HeaderInput input;
        input.code = QString::fromLatin1(level.code);
        input.name = QString::fromUtf8(level.name);
        input.ratioText = QString::fromLatin1(level.ratio);
        input.forcesRatio = true;
        // The header is saved before its lines, which refer to it by the level code.
        require(SaveDiscountHeader(db, session, DiscountKind::Vip, HeaderEntryMode::Add, input).outcome, "VIP level");
        if (!level.serviceRate)
            continue;
        // Only service categories are listed, so the 0.9 rate is not set for drinks and snacks.
        for (const char* category : {"足疗", "按摩", "养生"}) {
            const QString name = QString::fromUtf8(category);
            const ItemNode node{ItemNode::Category, categories.at(name), name};
            require(SaveSchemeLine(db, session, input.code, node, LineValue::Rate, QString::fromLatin1(level.serviceRate)).result,
                    "level discount");
        }
    }
}

// Finds a position by the name addStaff() in demo_shop.cpp gave it. An unknown name throws here,
// before a rule could be saved for an empty position; surrounding spaces are cut from the code.
QString positionCode(Database& db, const char* name) {
    const QString code = db.scalar(QStringLiteral("SELECT kinid FROM Zwjb WHERE kindname = ?"), {QString::fromUtf8(name)}).toString();
    if (code.isEmpty())
        throw std::runtime_error(std::string("no position ") + name);
    return code.trimmed();
}

// Every technician earns on every service for every customer class: a requested turn pays best,
// and an attendant who sold a line gets a fixed amount for it.
void addCommissionPlans(Database& db, const Session& session, const std::map<QString, QString>& categories) {
    // Each kind of turn needs both a type and a value: the type says how to read the number, here
    // as a percentage, so 40 is 40% and not 40 yuan.
    PlanEntry technician;
    technician.type(PlanKind::Requested) = kCommissionPercent;
    technician.value(PlanKind::Requested) = QStringLiteral("40");
    technician.surcharge = QStringLiteral("5");
    technician.type(PlanKind::Rotation) = kCommissionPercent;
    technician.value(PlanKind::Rotation) = QStringLiteral("35");
    technician.type(PlanKind::Extra) = kCommissionPercent;
    technician.value(PlanKind::Extra) = QStringLiteral("35");
    technician.type(PlanKind::Bought) = kCommissionPercent;
    technician.value(PlanKind::Bought) = QStringLiteral("30");
    PlanEntry attendant;
    attendant.type(PlanKind::Attendant) = kCommissionPerUnit;
    attendant.value(PlanKind::Attendant) = QStringLiteral("2");

    // The entry pointers lead to the two local objects above and are valid only inside this
    // function.
    struct Plan { const char* position; const PlanEntry* entry; std::vector<const char*> categories; };
    const Plan plans[] = {{"足疗技师", &technician, {"足疗", "按摩", "养生"}},
                          {"按摩技师", &technician, {"足疗", "按摩", "养生"}},
                          {"楼面服务员", &attendant, {"饮品", "小吃"}}};
    // Saves one plan for each combination of position, customer class and category. That makes
    // eight per customer class: three for each technician position and two for the attendants, who
    // earn on goods only.
    for (const Plan& plan : plans) {
        const QString position = positionCode(db, plan.position);
        for (const CodeName& customerClass : CustomerClasses(db)) {
            for (const char* category : plan.categories) {
                const QString name = QString::fromUtf8(category);
                // Uses at(), so a category missing from the map throws instead of saving a plan
                // with an empty code.
                const PlanScope scope{true, categories.at(name), name};
                require(SavePlan(db, session, position, customerClass.code, scope, *plan.entry).result, "commission plan");
            }
        }
    }
}

// The floor attendants sell the cards: a fixed amount for a card issued, a share of a recharge.
void addCardRules(Database& db, const Session& session) {
    const QString attendants = positionCode(db, "楼面服务员");
    // Takes the levels from the database, so addLevels() must have run; each level gets two rules.
    for (const CodeName& level : VipLevels(db)) {
        // Card type, rule type and occasion are picked by index from shared caption lists.
        // Reordering one of those lists would change these rules without any error.
        require(SaveCardRule(db, session, {attendants, level.code, kCardTypeCaptions[0], kCardRuleTypeCaptions[1], QStringLiteral("10"),
                                           kCardOccasions[1]}),
                "card issue commission");
        require(SaveCardRule(db, session, {attendants, level.code, kCardTypeCaptions[0], kCardRuleTypeCaptions[2], QStringLiteral("2"),
                                           kCardOccasions[0]}),
                "recharge commission");
    }
}

}  // namespace

void AddDemoRules(Database& db, const std::map<QString, QString>& categories) {
    const Session session = DemoSession();
    addLevels(db, session, categories);
    addCommissionPlans(db, session, categories);
    addCardRules(db, session);
    // "会员积分": one point per 10 yuan due, as the parameter window saves it.
    db.exec(QStringLiteral("DELETE FROM xtcs WHERE code = 'HYJFBZ'"));
    // The row has just been deleted, so exactly one remains whether or not the database already
    // had this parameter.
    db.exec(QStringLiteral("INSERT INTO xtcs (code, Intvalue, BooValue) VALUES ('HYJFBZ', ?, TRUE)"), {kDefaultYuanPerPoint});
}

}  // namespace qarvo
