#include "ui/bill_line_grid.h"

#include "ui/form_keys.h"

#include <QStandardItem>

namespace qarvo {

namespace {

QString lineTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QStandardItem* lineAmountCell(const QString& text) {
    QStandardItem* cell = ReadOnlyCell(text);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

QString numberText(double value) { return QString::number(value, 'f', 2); }

}  // namespace

QStringList BillLineGridLabels() {
    QStringList out;
    for (const char* text : {"房间", "账单号", "手工单号", "项目类别", "项目名称", "惠前价", "折扣率", "惠后价", "单位", "数量",
                             "金额", "加单员", "加单时间", "加钟", "点钟", "技师工号", "赠送", "客户姓名", "服务工号", "转单手牌",
                             "交班时间", "交班班次", "结账时间", "日结时间"})
        out << QString::fromUtf8(text);
    return out;
}

QList<QStandardItem*> BillLineGridRow(const ProblemBillLine& l) {
    return {ReadOnlyCell(l.room), ReadOnlyCell(l.bill), ReadOnlyCell(l.ticket), ReadOnlyCell(l.category),
            ReadOnlyCell(l.item), lineAmountCell(l.listPrice.toString()), lineAmountCell(numberText(l.rate)),
            lineAmountCell(l.price.toString()), ReadOnlyCell(l.unit), lineAmountCell(numberText(l.quantity)),
            lineAmountCell(l.amount.toString()), ReadOnlyCell(l.operatorNo), ReadOnlyCell(lineTimeText(l.bookedAt)),
            ReadOnlyCell(CheckMarkText(l.extraTurn)), ReadOnlyCell(CheckMarkText(l.requested)), ReadOnlyCell(l.technicians),
            ReadOnlyCell(l.complimentary), ReadOnlyCell(l.guest), ReadOnlyCell(l.attendant), ReadOnlyCell(l.transferTag),
            ReadOnlyCell(lineTimeText(l.handedOverAt)), ReadOnlyCell(l.shift), ReadOnlyCell(lineTimeText(l.settledAt)),
            ReadOnlyCell(lineTimeText(l.closedAt))};
}

}  // namespace qarvo
