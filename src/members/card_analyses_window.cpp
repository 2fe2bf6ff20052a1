// 卡余额动态分析 / 卡金额消费分摊表
#include "members/card_analyses_window.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "members/vip_levels.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/period_fields.h"
#include "ui/two_level_header.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const QString kAllLevels = QStringLiteral("所有等级");

QStandardItem* amountCell(Money value) {
    QStandardItem* cell = ReadOnlyCell(value.toString());
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

QStandardItem* sharePaidCell(const std::optional<MoneyShares>& shares) {
    return shares ? amountCell(shares->paid) : ReadOnlyCell(QString());
}

QStandardItem* shareBonusCell(const std::optional<MoneyShares>& shares) {
    return shares ? amountCell(shares->bonus) : ReadOnlyCell(QString());
}

QString timeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QString countText(size_t rows) { return QStringLiteral("共%1位").arg(rows); }

}  // namespace

// ---- the shared frame ----

CardAnalysisWindow::CardAnalysisWindow(Database& db, const Session& session, Prompter& prompter, const QString& caption,
                                       const QString& title, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), title_(title) {
    setWindowTitle(caption);
    resize(1180, 640);
    model_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->setHorizontalHeader(new TwoLevelHeader(grid_));
    footer_ = new QLabel(this);
    text_ = new QLineEdit(this);
    level_ = new QComboBox(this);
    level_->setMinimumWidth(120);
    level_->addItem(kAllLevels);
    levelCodes_ << QString();
    try {
        for (const DiscountHeader& h : LoadDiscountHeaders(db, DiscountKind::Vip)) {
            level_->addItem(h.name);
            levelCodes_ << h.code;
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("LoadDiscountHeaders"), e);
    }
}

void CardAnalysisWindow::build(QGridLayout* fields, int searchRow, QLabel* note) {
    auto* heading = new QLabel(title_, this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    fields->addWidget(new QLabel(QStringLiteral("卡号/姓名/拼音码"), this), searchRow, 0, Qt::AlignRight);
    fields->addWidget(text_, searchRow, 1);
    fields->addWidget(new QLabel(QStringLiteral("会员等级："), this), searchRow, 2, Qt::AlignRight);
    fields->addWidget(level_, searchRow, 3, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }}});
    fields->addLayout(buttons, searchRow, 4);
    fields->setColumnStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    if (note) {
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #a00000;"));
        layout->addWidget(note);
    }
    layout->addWidget(grid_, 1);
    layout->addWidget(footer_);
    KeepEnterForFields(this);
    // Enter in the search text or on the level runs the search.
    for (QWidget* field : std::initializer_list<QWidget*>{text_, level_})
        new EnterOrder({field}, [this] { search(); }, this);
}

CardAnalysisFilter CardAnalysisWindow::filter() const {
    return {text_->text(), levelCodes_.value(level_->currentIndex())};
}

void CardAnalysisWindow::setHeadings(const QStringList& titles) {
    model_->clear();
    model_->setHorizontalHeaderLabels(titles);
}

// ---- TFkjefx ----

TFkjefx::TFkjefx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : CardAnalysisWindow(db, session, prompter, QStringLiteral("卡余额动态分析"), QStringLiteral("卡金额动态分析"), parent) {
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    build(fields, 1, new QLabel(BalanceAnalysisNote(db), this));
    fill(shown_.shown());
}

TFkjefx::~TFkjefx() = default;

void TFkjefx::setPeriod(const ReportPeriod& issued) { period_->setPeriod(issued); }

void TFkjefx::search() {
    OpResult outcome;
    {
        WaitCursor wait;
        outcome = shown_.take(AnalyseCardBalances(db_, session_, period_->period(), filter()));
    }
    if (!outcome) {
        prompter_.info(outcome.message);
        return;
    }
    fill(shown_.shown());
}

void TFkjefx::fill(const BalanceAnalysis& analysis) {
    setHeadings({QStringLiteral("会员基本信息|编码"), QStringLiteral("会员基本信息|卡号"), QStringLiteral("会员基本信息|姓名"),
                 QStringLiteral("会员基本信息|当前余额"), QStringLiteral("会员基本信息|发卡时间"), QStringLiteral("动态分析结果|期初"),
                 QStringLiteral("动态分析结果|充值总额"), QStringLiteral("动态分析结果|消费总额"), QStringLiteral("动态分析结果|余额")});
    for (const BalanceAnalysisRow& r : analysis.rows)
        model_->appendRow({ReadOnlyCell(r.memberId), ReadOnlyCell(r.cardNo), ReadOnlyCell(r.name), amountCell(r.stored),
                           ReadOnlyCell(timeText(r.issuedAt)), amountCell(r.opening), amountCell(r.recharged),
                           amountCell(r.spent), amountCell(r.computed)});
    const BalanceAnalysisRow& t = analysis.totals;
    footer_->setText(QStringLiteral("%1　当前余额：%2　期初：%3　充值总额：%4　消费总额：%5　余额：%6")
                         .arg(countText(analysis.rows.size()), t.stored.toString(), t.opening.toString(),
                              t.recharged.toString(), t.spent.toString(), t.computed.toString()));
    grid_->resizeColumnsToContents();
}

// ---- TFkjeft ----

TFkjeft::TFkjeft(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : CardAnalysisWindow(db, session, prompter, QStringLiteral("卡金额消费分摊表"), QStringLiteral("卡金额消费分摊表"), parent) {
    const QDate today = ServerDate(db);
    issued_ = std::make_unique<PeriodFields>(this, today);
    spending_ = std::make_unique<PeriodFields>(this, today);
    auto* fields = new QGridLayout;
    issued_->addTo(fields, 0, 0, QStringLiteral("发卡起始："), QStringLiteral("发卡截至："));
    spending_->addTo(fields, 1, 0, QStringLiteral("消费起始："), QStringLiteral("消费截至："));
    build(fields, 2);
    fill(shown_.shown());
}

TFkjeft::~TFkjeft() = default;

void TFkjeft::setPeriods(const ReportPeriod& issued, const ReportPeriod& spending) {
    issued_->setPeriod(issued);
    spending_->setPeriod(spending);
}

void TFkjeft::search() {
    OpResult outcome;
    {
        WaitCursor wait;
        outcome = shown_.take(AllocateCardMoney(db_, session_, issued_->period(), spending_->period(), filter()));
    }
    if (!outcome) {
        prompter_.info(outcome.message);
        return;
    }
    fill(shown_.shown());
}

void TFkjeft::fill(const Allocation& allocation) {
    setHeadings({QStringLiteral("会员基本信息|编码"), QStringLiteral("会员基本信息|卡号"), QStringLiteral("会员基本信息|姓名"),
                 QStringLiteral("会员基本信息|发卡时间"), QStringLiteral("会员基本信息|期初额"), QStringLiteral("会员基本信息|消费额"),
                 QStringLiteral("会员基本信息|卡余额"), QStringLiteral("会员基本信息|分摊基数"), QStringLiteral("卡余额|实收"),
                 QStringLiteral("卡余额|赠送"), QStringLiteral("卡消费|实收"), QStringLiteral("卡消费|赠送")});
    for (const AllocationRow& r : allocation.rows) {
        QStandardItem* base = ReadOnlyCell(r.base ? QString::number(*r.base) : QString());
        base->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow({ReadOnlyCell(r.memberId), ReadOnlyCell(r.cardNo), ReadOnlyCell(r.name), ReadOnlyCell(timeText(r.issuedAt)),
                           amountCell(r.opening), amountCell(r.spent), amountCell(r.balance), base,
                           sharePaidCell(r.balanceShares), shareBonusCell(r.balanceShares), sharePaidCell(r.spentShares),
                           shareBonusCell(r.spentShares)});
    }
    const AllocationTotals& t = allocation.totals;
    footer_->setText(QStringLiteral("%1　期初额：%2　消费额：%3　卡余额：%4　卡余额实收：%5　卡余额赠送：%6　卡消费实收：%7　卡消费赠送：%8")
                         .arg(countText(allocation.rows.size()), t.opening.toString(), t.spent.toString(), t.balance.toString(),
                              t.balanceShares.paid.toString(), t.balanceShares.bonus.toString(), t.spentShares.paid.toString(),
                              t.spentShares.bonus.toString()));
    grid_->resizeColumnsToContents();
}

}  // namespace qarvo
