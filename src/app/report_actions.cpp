/*
 * Connects the main window's report actions and the query hub to modal report windows.
 * reportOpeners() builds a map from hub button to a function that opens a window, and
 * RegisterReportActions() adds two entries that run existing main-window actions. The menu items
 * and the hub then use copies of that one map, so a report opens the same way from both.
 */
#include "app/report_actions.h"

#include "app/main_window.h"
#include "billing/payment_lines_window.h"
#include "consumption/sales_detail_window.h"
#include "data/memory_release.h"
#include "reports/business_summary_window.h"
#include "reports/member_ranking_window.h"
#include "reports/query_hub_window.h"
#include "reports/ranking_window.h"
#include "reports/returns_query_window.h"
#include "reports/settled_bills_window.h"
#include "ui/prompt_windows.h"

#include <tuple>

namespace qarvo {

namespace {

// Each opener makes the window fresh, runs it modally and frees it with what its search held.
template <typename Window, typename... Args>
std::function<void(QWidget*)> opener(Database& db, Args&... args) {
    // Addresses are kept, not copies, so db, session and folder must outlive the registered
    // actions; their contents are read when a window opens.
    return [&db, targets = std::tuple<Args*...>(&args...)](QWidget* parent) {
        {
            // The inner block destroys window and prompter before ReleaseFreedMemory() runs.
            WidgetPrompter prompter(parent);
            std::apply(
                [&](Args*... a) {
                    // For TFspxfphtj the arguments become (db, session, folder, prompter, parent).
                    Window window(db, *a..., prompter, parent);
                    window.exec();
                },
                targets);
        }
        ReleaseFreedMemory(db);
    };
}

QueryOpeners reportOpeners(Database& db, const Session& session, const ProgramFolder& folder) {
    QueryOpeners openers;
    openers[QueryButton::SalesDetail] = opener<TFxfmxcx>(db, session);
    openers[QueryButton::PaymentDetail] = opener<TFfkfsmx>(db, session);
    openers[QueryButton::SettledBills] = opener<TFjzdtj>(db, session);
    openers[QueryButton::MemberRanking] = opener<TFhyxfph>(db, session);
    openers[QueryButton::ItemRanking] = opener<TFspxfphtj>(db, session, folder);
    openers[QueryButton::CategoryRanking] = opener<TFxmlxphtj>(db, session, folder);
    openers[QueryButton::BusinessSummary] = opener<TFyyzhtj>(db, session, folder);
    openers[QueryButton::Returns] = opener<TFxftdcx>(db, session);
    return openers;
}

}  // namespace

void RegisterReportActions(TFmain& window, Database& db, const Session& session, const ProgramFolder& folder) {
    QueryOpeners openers = reportOpeners(db, session, folder);
    // These two open as their own menu items do (set up with the main menu).
    openers[QueryButton::Commissions] = [&window](QWidget*) { window.runAction(MainAction::Commissions); };
    openers[QueryButton::ShiftHistory] = [&window](QWidget*) { window.runAction(MainAction::ShiftHistory); };
    // The map is captured by value because the local one dies on return, and after the last entry
    // is added because the copy is final. A button missing from it would make at() throw.
    const auto menuItem = [&window, openers](MainAction action, QueryButton button) {
        window.setAction(action, [&window, openers, button] { openers.at(button)(&window); });
    };
    menuItem(MainAction::SettledBills, QueryButton::SettledBills);
    menuItem(MainAction::ItemRanking, QueryButton::ItemRanking);
    menuItem(MainAction::MemberRanking, QueryButton::MemberRanking);
    menuItem(MainAction::ReturnsQuery, QueryButton::Returns);
    menuItem(MainAction::BusinessSummary, QueryButton::BusinessSummary);
    window.setAction(MainAction::Reports, [&window, &session, openers] {
        TFcxbj hub(session, openers, &window);
        hub.exec();
    });
}

}  // namespace qarvo
