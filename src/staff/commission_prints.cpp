// Prints of the commission statistics: each page's rows as one dataset of texts.
#include "staff/commission_statistics.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace qarvo {

namespace {

// Fixed to two decimals, so 1.5 prints as "1.50" and a zero as "0.00".
QString printQuantityText(double value) { return QString::number(value, 'f', 2); }
// An invalid time prints as an empty cell.
QString printTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

}  // namespace

// This is only the base name; PrintCommissionPage derives the final template name from it and the
// paper.
QString CommissionTemplateBase(CommissionPage page) {
    switch (page) {
    case CommissionPage::Summary: return QStringLiteral("项目提成汇总");
    case CommissionPage::Detail: return QStringLiteral("项目提成明细");
    case CommissionPage::CardSales: return QStringLiteral("售卡提成");
    case CommissionPage::Employees: return QStringLiteral("员工提成汇总");
    }
    return {};
}

// Cells belong to columns by position alone, so a column added or moved here needs the same change
// in the row below it: the third cell, r.amount, lands in "je". The other overloads follow the
// same rule.
ReportDataset CommissionDataset(const CommissionSummary& summary) {
    ReportDataset set;
    set.columns = {QStringLiteral("tcgh"), QStringLiteral("tcxm"), QStringLiteral("je"), QStringLiteral("sl"), QStringLiteral("tczl"),
                   QStringLiteral("syd")};
    for (const CommissionSummaryRow& r : summary.rows)
        set.rows.push_back({r.staffNo, r.name, r.amount.toString(), printQuantityText(r.quantity), r.kind, r.area});
    return set;
}

// The turn counts go out as requested, extra, rotation, bought, to match dz, jz, lz, mz. That
// differs from the order of PlanKind, where rotation precedes extra.
ReportDataset CommissionDataset(const CommissionDetail& detail) {
    ReportDataset set;
    set.columns = {QStringLiteral("tczdh"), QStringLiteral("tcgh"),  QStringLiteral("tcxm"), QStringLiteral("je"),
                   QStringLiteral("tcxmmc"), QStringLiteral("tcxmdj"), QStringLiteral("tczl"), QStringLiteral("tcczy"),
                   QStringLiteral("dz"),     QStringLiteral("jz"),     QStringLiteral("lz"),   QStringLiteral("mz"),
                   QStringLiteral("sl"),     QStringLiteral("tcjzsj")};
    for (const CommissionDetailRow& r : detail.rows)
        set.rows.push_back({r.bill, r.staffNo, r.name, r.amount.toString(), r.itemName, r.price.toString(), r.kind, r.operatorNo,
                            printQuantityText(r.requested), printQuantityText(r.extra), printQuantityText(r.rotation), printQuantityText(r.bought),
                            printQuantityText(r.quantity), printTimeText(r.settled)});
    return set;
}

// The time of the sale goes through printTimeText, so a row without a valid time keeps its place
// with an empty "sksj".
ReportDataset CommissionDataset(const CardCommissions& cards) {
    ReportDataset set;
    set.columns = {QStringLiteral("ygdm"),   QStringLiteral("ygxm"), QStringLiteral("sktcd"), QStringLiteral("sklb"),
                   QStringLiteral("sktcje"), QStringLiteral("Tcdh"), QStringLiteral("sksj"),  QStringLiteral("skr")};
    for (const CardCommissionRow& r : cards.rows)
        set.rows.push_back({r.staffNo, r.name, r.occasion, r.cardType, r.amount.toString(), r.ticket, printTimeText(r.at), r.operatorNo});
    return set;
}

// Quantities and amounts alternate in the later columns: "spsl" and "skl" take counts with two
// decimals, while "spje", "sktc" and "zje" take the amounts' own text.
ReportDataset CommissionDataset(const EmployeeCommissions& employees) {
    ReportDataset set;
    set.columns = {QStringLiteral("Ygtcgh"), QStringLiteral("Ygtcxm"), QStringLiteral("dz"),   QStringLiteral("jz"),
                   QStringLiteral("lz"),     QStringLiteral("mz"),     QStringLiteral("zz"),   QStringLiteral("zlje"),
                   QStringLiteral("spsl"),   QStringLiteral("spje"),   QStringLiteral("skl"),  QStringLiteral("sktc"),
                   QStringLiteral("zje")};
    for (const EmployeeCommissionRow& r : employees.rows)
        set.rows.push_back({r.staffNo, r.name, printQuantityText(r.requested), printQuantityText(r.extra), printQuantityText(r.rotation),
                            printQuantityText(r.bought), printQuantityText(r.turns), r.technicianAmount.toString(),
                            printQuantityText(r.serviceQuantity), r.serviceAmount.toString(), printQuantityText(r.cardCount),
                            r.cardAmount.toString(), r.total.toString()});
    return set;
}

// The rows and the period arrive separately and are not compared, so the caller must pass the
// period the rows were loaded for; otherwise the printed dates do not describe the printed rows.
OpResult PrintCommissionPage(const QStringList& templateFolders, CommissionPage page, const QString& paper,
                             const ReportDataset& rows, const QString& operatorNo, const CommissionPeriod& lastPeriod) {
    ReportJob job;
    job.templateName = TemplateNameForPaper(CommissionTemplateBase(page), paper);
    const QString file = job.templateName + QStringLiteral(".html");
    // Looks for the paper's template file in one folder. One folder having it is enough, and an
    // empty folder list counts as missing.
    const auto present = [&](const QString& folder) { return QFileInfo::exists(QDir(folder).filePath(file)); };
    // Checked before printing so the user is told the exact file name to add. The folder is not
    // passed on: the job carries just the template name.
    if (std::none_of(templateFolders.begin(), templateFolders.end(), present))
        return OpResult::failure(QStringLiteral("缺少打印文件名(") + file + QStringLiteral("),请添加！"));
    job.preview = true;
    // All four pages use this one dataset name, so their templates differ in the columns they
    // read, not in the dataset they bind to.
    job.data.datasets[QStringLiteral("frxDBDtt1")] = rows;
    job.data.variables[QStringLiteral("czy")] = operatorNo;
    // A period end that is not set prints as an empty text.
    job.data.variables[QStringLiteral("date_beg")] = printTimeText(lastPeriod.from);
    job.data.variables[QStringLiteral("date_end")] = printTimeText(lastPeriod.to);
    return PrintReport(job);
}

}  // namespace qarvo
