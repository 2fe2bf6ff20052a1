// 积分明细统计
#include "members/points_list_window.h"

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

// Builds the filter fields, the grid and the footer; no query for points runs until search is
// called. Widgets are parented to the dialog, which deletes them.
TFjfmxtj::TFjfmxtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("积分明细统计"));
    resize(1000, 560);
    // The starting period is based on the server's date, not on the clock of this station.
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    timeKind_ = new QComboBox(this);
    // search casts the index to PointsTime, so the entries must stay in the order of that enum: 1
    // is the handover time.
    timeKind_->addItems({QStringLiteral("积分时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    kind_ = new QComboBox(this);
    // Same rule for PointsKind: index 2 becomes Deducted, index 3 Added.
    kind_->addItems({QStringLiteral("所有类别"), QStringLiteral("结账积分"), QStringLiteral("扣减积分"), QStringLiteral("增加积分")});
    text_ = new QLineEdit(this);
    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    fields->addWidget(new QLabel(QStringLiteral("统计时间类型："), this), 0, 4, Qt::AlignRight);
    fields->addWidget(timeKind_, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("积分类别："), this), 1, 0, Qt::AlignRight);
    fields->addWidget(kind_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("卡号/姓名/拼音码"), this), 1, 2, Qt::AlignRight);
    fields->addWidget(text_, 1, 3);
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
    // Enter in the text field runs the search. The object is parented to the dialog, so nothing
    // here has to delete it.
    new EnterOrder({text_}, [this] { search(); }, this);
}

// Defined here because the header only declares PeriodFields, and destroying the unique_ptr needs
// the complete type.
TFjfmxtj::~TFjfmxtj() = default;

// The right is checked before the dialog appears, and a refusal returns Rejected just as closing
// it does. ListPoints checks again on each search, so calling search without exec is covered too.
int TFjfmxtj::exec() {
    if (const OpResult right = OpenPointsList(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

void TFjfmxtj::setPeriod(const ReportPeriod& period) { period_->setPeriod(period); }

QString TFjfmxtj::footer() const { return footer_->text(); }

void TFjfmxtj::search() {
    PointsFilter f;
    const ReportPeriod period = period_->period();
    f.from = period.from;
    f.to = period.to;
    // currentIndex is -1 when nothing is selected; max turns that into the first entry, so the
    // cast stays within the enum.
    f.time = static_cast<PointsTime>(std::max(0, timeKind_->currentIndex()));
    f.kind = static_cast<PointsKind>(std::max(0, kind_->currentIndex()));
    f.text = text_->text();
    const PointsList found = ListPoints(db_, session_, f);
    // Cleared before the result is tested, so a refusal or failure leaves no rows or total from
    // the previous search. clear also drops the header labels, which is why they are set again
    // below.
    model_->clear();
    footer_->clear();
    if (!found.result) {
        prompter_.info(found.result.message);
        return;
    }
    model_->setHorizontalHeaderLabels({QStringLiteral("单号"), QStringLiteral("积分时间"), QStringLiteral("卡自编号"),
                                       QStringLiteral("会员姓名"), QStringLiteral("积分"), QStringLiteral("操作员"),
                                       QStringLiteral("充值类别"), QStringLiteral("备注")});
    for (const PointsLine& line : found.lines) {
        QStandardItem* points = ReadOnlyCell(QString::number(line.points, 'f', 2));
        points->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow({ReadOnlyCell(line.number), ReadOnlyCell(line.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                           ReadOnlyCell(line.serial), ReadOnlyCell(line.name), points, ReadOnlyCell(line.operatorNo),
                           ReadOnlyCell(line.kind), ReadOnlyCell(line.remark)});
    }
    // Count and sum come from the same result as the rows: lines of -50, 20 and 10.5 give 3 and
    // -19.50.
    footer_->setText(QStringLiteral("合计：%1笔　积分 %2").arg(found.lines.size()).arg(QString::number(found.total, 'f', 2)));
    grid_->resizeColumnsToContents();
}

}  // namespace qarvo
