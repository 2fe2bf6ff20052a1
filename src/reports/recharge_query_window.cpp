#include "reports/recharge_query_window.h"

#include "billing/payment_lines_query.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/period_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QString rechargeTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

}  // namespace

TFczdcx::TFczdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("充值单查询"));
    resize(1000, 560);
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    timeKind_ = new QComboBox(this);
    timeKind_->addItems(RechargeTimeKinds());
    introducer_ = new QComboBox(this);
    introducer_->addItems(IntroducerChoices(db));
    operator_ = new QComboBox(this);
    operator_->addItems(OperatorChoices(db));
    text_ = new QLineEdit(this);
    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    fields->addWidget(new QLabel(QStringLiteral("统计时间类型："), this), 0, 4, Qt::AlignRight);
    fields->addWidget(timeKind_, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("介绍人："), this), 1, 0, Qt::AlignRight);
    fields->addWidget(introducer_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("操作员："), this), 1, 2, Qt::AlignRight);
    fields->addWidget(operator_, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("卡号/姓名/拼音码"), this), 1, 4, Qt::AlignRight);
    fields->addWidget(text_, 1, 5);
    model_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(model_, this);
    footer_ = new QLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid_, 1);
    layout->addWidget(footer_);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({text_}, [this] { search(); }, this);
}

TFczdcx::~TFczdcx() = default;

int TFczdcx::exec() {
    if (OpResult right = OpenRechargeQuery(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

void TFczdcx::search() {
    RechargesFilter f;
    f.period = period_->period();
    f.timeKind = static_cast<RechargeTimeKind>(std::max(0, timeKind_->currentIndex()));
    f.introducer = introducer_->currentIndex() > 0 ? introducer_->currentText() : QString();
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.text = text_->text();
    const RechargesResult found = QueryRecharges(db_, session_, f);
    model_->clear();
    if (!found.result) {
        prompter_.info(found.result.message);
        return;
    }
    model_->setHorizontalHeaderLabels({QStringLiteral("充值单号"), QStringLiteral("充值时间"), QStringLiteral("操作员"),
                                       QStringLiteral("实收金额"), QStringLiteral("充值金额"), QStringLiteral("备注"),
                                       QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("交班时间"),
                                       QStringLiteral("日结时间"), QStringLiteral("收银点"), QStringLiteral("介绍人"),
                                       QStringLiteral("充值方式"), QStringLiteral("赠送金额")});
    for (const RechargeRecord& r : found.records)
        model_->appendRow({ReadOnlyCell(r.number), ReadOnlyCell(rechargeTimeText(r.at)), ReadOnlyCell(r.operatorNo),
                           ReadOnlyCell(r.received.toString()), ReadOnlyCell(r.credited.toString()), ReadOnlyCell(r.remark),
                           ReadOnlyCell(r.cardNumber), ReadOnlyCell(r.memberName), ReadOnlyCell(rechargeTimeText(r.handedOverAt)),
                           ReadOnlyCell(rechargeTimeText(r.closedAt)), ReadOnlyCell(r.station), ReadOnlyCell(r.introducer),
                           ReadOnlyCell(r.method), ReadOnlyCell(r.bonus.toString())});
    footer_->setText(QStringLiteral("合计：实收 %1　充值 %2　赠送 %3")
                         .arg(found.received.toString(), found.credited.toString(), found.bonus.toString()));
    grid_->resizeColumnsToContents();
}

}  // namespace qarvo
