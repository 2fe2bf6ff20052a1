// 积分明细统计
#include "members/points_list_window.h"

#include "ui/form_keys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace qarvo {

namespace {

QueryColumns<PointsLine> pointsColumns() {
    using P = PointsLine;
    return Columns<P>({TextColumn("单号", &P::number), TimeColumn("积分时间", &P::at), TextColumn("卡自编号", &P::serial),
                       TextColumn("会员姓名", &P::name), NumberColumn("积分", &P::points), TextColumn("操作员", &P::operatorNo),
                       TextColumn("充值类别", &P::kind), TextColumn("备注", &P::remark)});
}

}  // namespace

TFjfmxtj::TFjfmxtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("积分明细统计"), {1000, 560}, OpenPointsList}, parent) {
    QGridLayout* fields = periodGrid();
    addFields(fields,
              {{0, 4, "统计时间类型：", timeKind_ = choiceField({QStringLiteral("积分时间"), QStringLiteral("交班时间"),
                                                               QStringLiteral("日结时间")})},
               {1, 0, "积分类别：", kind_ = choiceField({QStringLiteral("所有类别"), QStringLiteral("结账积分"),
                                                          QStringLiteral("扣减积分"), QStringLiteral("增加积分")})},
               {1, 2, "卡号/姓名/拼音码", text_ = textField()}});
    grid_ = addTable(pointsColumns(), {.titles = QueryGrid::Titles::WithRows, .footer = true});
    arrangeAsUsual(fields, grid_);
    KeepEnterForFields(this);
    new EnterOrder({text_}, [this] { search(); }, this);
}

void TFjfmxtj::setPeriod(const ReportPeriod& period) { this->period().setPeriod(period); }

QString TFjfmxtj::footer() const { return grid_->footer()->text(); }

void TFjfmxtj::search() {
    PointsFilter f;
    const ReportPeriod period = searchPeriod();
    f.from = period.from;
    f.to = period.to;
    f.time = static_cast<PointsTime>(std::max(0, timeKind_->currentIndex()));
    f.kind = static_cast<PointsKind>(std::max(0, kind_->currentIndex()));
    f.text = text_->text();
    PointsList found = ListPoints(db_, session_, f);
    showFound(grid_, found, std::move(found.lines),
              QStringLiteral("合计：%1笔　积分 %2").arg(found.lines.size()).arg(GridNumberText(found.total)));
}

}  // namespace qarvo
