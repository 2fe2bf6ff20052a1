#pragma once
// Printing for this workstation's cashier station: its Syd row says whether a document is printed,
// on which paper and how many copies, and goes along as the document's station data. Also the
// recharge receipt, which the member desk prints without a bill.

#include "data/database.h"
#include "data/money.h"
#include "data/report_job.h"
#include "data/result.h"

#include <QString>
#include <exception>
#include <optional>

namespace qarvo {

struct Session;

// The member dataset of a receipt: points, balance, card number and name.
inline const QString kReceiptMemberSet = QStringLiteral("frxDBDtt4");

// The Syd row of station |stationCode|; nullopt when there is none. Throws DbError.
std::optional<Row> StationRow(Database& db, const QString& stationCode);

// A job of template |base| for the paper named in |paperColumn|, previewed when the station says
// NoPrint, with the station's row as dataset frxDBDtt3 (never its member-database password).
ReportJob StationReceiptJob(const QString& base, const QString& paperColumn, const Row& station);

// Copies from |column| of the station row; at least one.
int StationCopies(const Row& station, const QString& column);

// kReceiptMemberSet for |memberKey| (hy.Id); no rows for an empty key or an unknown member.
ReportDataset ReceiptMemberDataset(Database& db, const QString& memberKey);

// Prints |job|; a failure is logged under |operation| with the template's name.
OpResult PrintStationJob(const QString& operation, const ReportJob& job);

// A database error while gathering a document: logged under |operation|, "打印失败！" shown.
OpResult ReceiptDatabaseFailure(const QString& operation, const std::exception& error);

struct RechargeReceipt {
    QString rechargeNumber;  // Czdh
    QString timeText;
    QString memberKey;       // Hy.Id
    Money bonus;
    Money credit;
    Money cash;
};

// Nothing is printed (and success returned) when the station does not print receipts.
OpResult PrintRechargeReceipt(Database& db, const Session& session, const RechargeReceipt& receipt);

}  // namespace qarvo
