/*
 * Lets the user pick a period and a time kind, then searches on a worker and previews the summary.
 * exec() checks the right before the dialog opens. query() copies its inputs and starts the
 * runner, whose task returns a second function that shows the result in the window.
 */
#include "reports/business_summary_window.h"

#include "admin/session.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/period_fields.h"
#include "ui/search_runner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFyyzhtj::TFyyzhtj(Database& db, const Session& session, const ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("营业综合统计"));
    // The period fields start from the server's date, not the date of this computer.
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    timeKind_ = new QComboBox(this);
    timeKind_->addItems(SummaryTimeKinds());

    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    fields->addWidget(new QLabel(QStringLiteral("时间类型："), this), 1, 0, Qt::AlignRight);
    fields->addWidget(timeKind_, 1, 1);
    auto* note = new QLabel(QStringLiteral("1、统计出来的信息含选择的日期\n"
                                           "2、如果点击查询出错，请在电脑的控制面板的打印机里面设置一个打印机后重启软件后再试。"),
                            this);
    note->setWordWrap(true);

    // Created before the button row, which takes its progress bar and cancel button.
    runner_ = new SearchRunner(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(runner_->progressBar(), 1);
    buttons->addWidget(runner_->cancelButton());
    AddButtons(buttons, this, {{QStringLiteral("查询"), [this] { query(); }}, {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
}

// Defined here because the unique_ptr must see the full PeriodFields to delete it, and the header
// only declares that class.
TFyyzhtj::~TFyyzhtj() = default;

int TFyyzhtj::exec() {
    if (OpResult right = OpenBusinessSummary(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

bool TFyyzhtj::searching() const { return runner_->running(); }

QPushButton* TFyyzhtj::cancelButton() const { return runner_->cancelButton(); }

void TFyyzhtj::query() {
    const ReportPeriod period = period_->period();
    // A combo box without a selection gives -1, which becomes 0, Settled.
    const auto kind = static_cast<SummaryTimeKind>(std::max(0, timeKind_->currentIndex()));
    // Fields, settings and session are copied before the start, so the worker does not read
    // widgets and later input does not change a running search.
    runner_->start([this, settings = db_.settings(), session = session_, period, kind](SearchControl& control,
                                                                                   const SearchProgress& progress) {
        const BusinessSummary summary = SearchBusinessSummary(settings, session, period, kind, control, progress);
        return [this, summary, period](bool cancelled) {
            if (cancelled)
                return;
            const OpResult result = ShowBusinessSummary(summary, session_, folder_, period);
            // An empty message opens no box.
            if (!result.message.isEmpty())
                prompter_.info(result.message);
        };
    });
}

}  // namespace qarvo
