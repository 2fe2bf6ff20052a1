/*
 * Builds receipt print jobs from a station's database row and prints the one for a member
 * recharge. StationRow fetches the row, StationReceiptJob turns it into a job with template,
 * preview flag and station data, and the caller adds copies, printer, member data and variables
 * before PrintStationJob sends it. Database errors become one fixed text for the operator, while
 * print errors keep their own message; both are logged.
 */
#include "devices/station_printing.h"

#include "admin/session.h"
#include "data/failure_log.h"

#include <QSqlField>
#include <QSqlRecord>

namespace qarvo {

namespace {

const QString kStationSet = QStringLiteral("frxDBDtt3");
const QString kReceiptFailedText = QStringLiteral("打印失败！");

// The member database's password stays out of every printed page.
const QString kHiddenStationColumn = QStringLiteral("Server_mm");

// Makes a one-row dataset from whatever columns the row has, so a column added to the table
// reaches the templates without a change here.
ReportDataset stationDataset(const Row& station) {
    ReportDataset set;
    QVariantList values;
    const QSqlRecord& record = station.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // Skipped before either list grows, so names and values stay aligned by position. Case is
        // ignored because the name arrives as the database reports it.
        if (name.compare(kHiddenStationColumn, Qt::CaseInsensitive) == 0)
            continue;
        set.columns << name;
        const QVariant value = record.value(i);
        values << (value.isNull() ? QString() : value.toString().trimmed());
    }
    set.rows.push_back(values);
    return set;
}

}  // namespace

// The row holds every column, including the hidden one; only stationDataset filters it, so pass
// the dataset and not the row to anything printed.
std::optional<Row> StationRow(Database& db, const QString& stationCode) {
    return db.queryOne(QStringLiteral("SELECT * FROM Syd WHERE Sydbm = ?"), {stationCode});
}

ReportDataset ReceiptMemberDataset(Database& db, const QString& memberKey) {
    ReportDataset set;
    // Set before the lookups, so a blank key or unknown member still gives a dataset with its
    // columns and no rows.
    set.columns = {QStringLiteral("dqjf"), QStringLiteral("czje"), QStringLiteral("CardNum"), QStringLiteral("hyxm")};
    if (memberKey.trimmed().isEmpty())
        return set;
    // dqjf is rounded to a whole number, so 12.5 prints as 13, while czje is kept as money.
    if (const auto m = db.queryOne(QStringLiteral("SELECT dqjf, czje, CardNum, hyxm FROM hy WHERE Id = ?"), {memberKey.trimmed()}))
        set.rows.push_back({QString::number(qRound64(m->number(QStringLiteral("dqjf")))), m->money(QStringLiteral("czje")).toString(),
                            m->text(QStringLiteral("CardNum")), m->text(QStringLiteral("hyxm"))});
    return set;
}

// Copies and printer name are left for the caller to fill in.
ReportJob StationReceiptJob(const QString& base, const QString& paperColumn, const Row& station) {
    ReportJob job;
    job.templateName = TemplateNameForPaper(base, station.text(paperColumn));
    job.preview = station.flag(QStringLiteral("NoPrint"));
    job.data.datasets[kStationSet] = stationDataset(station);
    return job;
}

// At least one copy is printed: 0 or a negative count gives 1, and 3 stays 3.
int StationCopies(const Row& station, const QString& column) { return qMax(1, static_cast<int>(station.integer(column))); }

// Logs a failure together with the template name and returns the result unchanged, so the caller
// can still show its message.
OpResult PrintStationJob(const QString& operation, const ReportJob& job) {
    const OpResult result = PrintReport(job);
    if (!result)
        LogFailure(operation, job.templateName + QStringLiteral(": ") + result.message);
    return result;
}

OpResult ReceiptDatabaseFailure(const QString& operation, const std::exception& error) {
    LogFailure(operation, error);
    return OpResult::failure(kReceiptFailedText);
}

OpResult PrintRechargeReceipt(Database& db, const Session& session, const RechargeReceipt& receipt) {
    ReportJob job;
    try {
        const auto station = StationRow(db, session.workstation.stationCode);
        // A missing station row or a switched-off sy_dyj means there is nothing to print, which is
        // a success and not an error.
        if (!station || !station->flag(QStringLiteral("sy_dyj")))
            return OpResult::success();
        // Replaces the whole job, so it must come before the fields set below.
        job = StationReceiptJob(QStringLiteral("会员充值单"), QStringLiteral("sy_Paper"), *station);
        job.copies = StationCopies(*station, QStringLiteral("Sy_fs"));
        job.printerName = session.workstation.receiptPrinter;
        // The member is read from the database that MemberDatabase selects for this session, while
        // the station row above comes from db.
        job.data.datasets[kReceiptMemberSet] = ReceiptMemberDataset(MemberDatabase(db, session), receipt.memberKey);
        job.data.variables = {
            {QStringLiteral("收银员"), session.operatorNo},
            {QStringLiteral("时间"), receipt.timeText},
            {QStringLiteral("账单号"), receipt.rechargeNumber},
            {QStringLiteral("收款"), receipt.cash.toString()},
            {QStringLiteral("充值"), receipt.credit.toString()},
            {QStringLiteral("赠送"), receipt.bonus.toString()},
            {QStringLiteral("类型"), QStringLiteral("会员充值")},
        };
    } catch (const std::exception& error) {
        return ReceiptDatabaseFailure(QStringLiteral("PrintRechargeReceipt"), error);
    }
    // Outside the try block, so a failed print returns its own message instead of the fixed
    // database text.
    return PrintStationJob(QStringLiteral("PrintRechargeReceipt"), job);
}

}  // namespace qarvo
