/*
 * Closes an operator's shift: works out the open period, previews it, records it, and prints or
 * reprints the report. HandOver and RecordHandover share checkAndRecord, which checks the right,
 * the cash and repeats before recordShift writes to the main and member databases in one
 * two-database write. Rows not handed over yet carry '*' as their shift; recording replaces it
 * with the new shift id, by which reports find them later. The manager's message and the printing
 * follow the recording, so their failure leaves the shift in place.
 */
#include "shifts/handover.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/shift_lock.h"
#include "data/text_cut.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"

#include <functional>

namespace qarvo {

namespace {

// Start of the first period for an operator without an earlier handover, and the fallback when the
// stored end time is invalid.
const QDateTime kFirstShiftStart(QDate(2000, 1, 1), QTime(0, 0, 0));
constexpr int kHandoverNoticeLength = 255;  // TSendMes.SendContent

// Another handover of this operator ended inside the period: it was handed over already.
bool handedOverAlready(Database& db, const ShiftPeriod& period) {
    // The comparison is strict because a period starts where the last handover ended. If that was
    // 08:00, a handover ending at 08:00 is the previous one, while one ending at 09:00 means this
    // period was already taken.
    return db.exists(QStringLiteral("SELECT 1 FROM hbgl WHERE jbgh = ? AND endtime > ?"), {period.operatorNo, period.start});
}

QString stationPaper(Database& db, const Session& session) {
    return db.scalar(QStringLiteral("SELECT sy_Paper FROM Syd WHERE Sydbm = ?"), {session.workstation.stationCode}).toString().trimmed();
}

OpResult printReport(Database& db, const Session& session, const HandoverReport& report, const HandoverPrinter& printer) {
    ReportJob job;
    // The paper is that of the workstation printing now, so a reprint at another station may use
    // another template.
    job.templateName = TemplateNameForPaper(kHandoverTemplate, stationPaper(db, session));
    job.printerName = printer.printerName;
    job.preview = printer.preview;
    job.data = report.data;
    return PrintReport(job);
}

QString operatorName(Database& db, const QString& operatorNo) {
    const QString name = db.scalar(QStringLiteral("SELECT user_mc FROM users WHERE user_bh = ?"), {operatorNo}).toString().trimmed();
    // A missing or blank name falls back to the operator number, so the notice still says whose
    // shift it was.
    return name.isEmpty() ? operatorNo : name;
}

// The manager's text: "<name>今日交班=现金:78.00…=合计<total>" and the parameter's own text.
void queueManagerNotice(Database& db, const ShiftPeriod& period, const HandoverReport& report) {
    try {
        const ParameterRow notice = ReadParameter(db, QStringLiteral("HT_MESSAGE"));
        // text2 is the receiver written to SendTel; without it, or with the flag off, no message
        // is queued.
        if (!notice.flag || notice.text2.trimmed().isEmpty())
            return;
        QString text = operatorName(db, period.operatorNo) + QStringLiteral("今日交班=");
        Money total;
        // Methods follow each other without a separator: 现金 78.00 and 银行卡 22.00 give
        // "现金:78.00银行卡:22.00=合计100.00". The parameter's own text comes last and is therefore the
        // first to be lost when the message is cut to its length.
        for (const auto& [method, amount] : report.payments) {
            text += method + QLatin1Char(':') + amount.toString();
            total += amount;
        }
        text += QStringLiteral("=合计") + total.toString() + notice.text;
        db.exec(QStringLiteral("INSERT INTO TSendMes (Sendcode, SendTel, SendContent, KInd, Created) VALUES (?, ?, ?, ?, ?)"),
                {QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")), notice.text2.trimmed(),
                 LeftWholeCharacters(text, kHandoverNoticeLength), QStringLiteral("等待"), ServerTime(db)});
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班短信"), error);  // the shift is recorded; a lost text must not undo it
    }
}

// Either repeated is true and the id empty, or repeated is false and shiftId names the new shift.
struct RecordedShift {
    bool repeated = false;
    QString shiftId;
};

// The one handover transaction. Rows reached through a bill follow the bill, whoever wrote them.
RecordedShift recordShift(Database& db, Database& members, const QString& station, const ShiftPeriod& period,
                          std::optional<Money> counted) {
    RecordedShift recorded;
    OperationToken token(QStringLiteral("交班"));
    RunTwoDatabaseWrite(db, members, {station, QStringLiteral("handover")}, [&] {
        // Taken before the repeat check, so that two stations handing over the same operator
        // cannot both pass it and record the period twice.
        TakeShiftLockExclusive(db);
        PauseAfterLock("HandOver");
        // checkAndRecord looked already, but without the lock and before the operator answered the
        // question; another station may have recorded the shift since then.
        if (handedOverAlready(db, period)) {
            recorded = {true, {}};
            return QString();
        }
        // Held while the next id is drawn, so two handovers do not get the same one.
        LockNumbering(db, QStringLiteral("hbgl"));
        // The prefix is the server's year and month, so it does not depend on the workstation's
        // clock.
        const QString id = NextCode(db, QStringLiteral("Hbid"), QStringLiteral("hbgl"),
                                    ServerTime(db).toString(QStringLiteral("yyyyMM")), QStringLiteral("0000"));
        // Rows are stamped with the end of the period, not the moment of writing, so they agree
        // with endtime in hbgl.
        const QDateTime at = period.end;
        db.exec(QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) VALUES (?, ?, ?, ?)"),
                {id, period.start, period.end, period.operatorNo});
        // Bills come first, because the four updates after this one find their rows through the
        // bills that now carry the id. With a period ending at 20:00, a bill settled at 20:03
        // keeps its '*' and falls into the next shift.
        db.exec(QStringLiteral("UPDATE Jzzd SET jbbc = ?, jbsj = ? WHERE jbbc = '*' AND Users = ? AND jzsj <= ?"),
                {id, at, period.operatorNo, period.end});
        // Its placeholder takes the last id in each parameter list below, after the two values
        // being set.
        const QString billsOfShift = QStringLiteral("IN (SELECT Zdh FROM Jzzd WHERE jbbc = ?)");
        db.exec(QStringLiteral("UPDATE JzBFH SET Bf_jbbc = ?, Bf_jb = ? WHERE Bf_jbbc = '*' AND Bf_zdh ") + billsOfShift, {id, at, id});
        db.exec(QStringLiteral("UPDATE lbxf SET jbbc = ?, jbsj = ? WHERE jbbc = '*' AND JZdh ") + billsOfShift, {id, at, id});
        db.exec(QStringLiteral("UPDATE Fkmx SET jbbc = ?, jbsj = ? WHERE jbbc = '*' AND fkZdh ") + billsOfShift, {id, at, id});
        db.exec(QStringLiteral("UPDATE Ygtcmx SET Tcjbbc = ?, tcjbsj = ? WHERE Tcjbbc = '*' AND tczdh ") + billsOfShift, {id, at, id});
        // Member cards and recharges are not reached through a bill here, so the open period's own
        // conditions select them. Their parameters must follow id and at, in the order of the
        // placeholders.
        const ShiftScope open = ShiftScope::open(period).forMembers(db, members);
        const Condition cards = open.members();
        members.exec(QStringLiteral("UPDATE hy SET jbbc = ?, jbsj = ? WHERE ") + cards.sql, Params{id, at} + cards.params);
        const Condition recharges = open.recharges();
        members.exec(QStringLiteral("UPDATE hycz SET Czjbbc = ?, Czjbsj = ? WHERE ") + recharges.sql, Params{id, at} + recharges.params);
        // Computed by the new id, so it has to run after the updates that give the rows that id.
        const Money due = ShiftCashDue(db, ShiftScope::recorded(id), &members);
        // Without a count both sjxj and xjce stay null, which keeps "not counted" apart from a
        // counted zero. Counting 480 against 500 due stores a difference of -20.
        db.exec(QStringLiteral("INSERT INTO Hbxj (Hbid, yjxj, sjxj, xjce) VALUES (?, ?, ?, ?)"),
                {id, due.toDouble(), counted ? QVariant(counted->toDouble()) : QVariant(),
                 counted ? QVariant((*counted - due).toDouble()) : QVariant()});
        recorded = {false, id};
        return id;
    }, &token);
    return recorded;
}

}  // namespace

OpResult RequireHandoverRight(const Session& session) {
    // The workstation must allow handovers at all before the operator's own permission is asked
    // for.
    if (!session.workstation.mayHandOver)
        return OpResult::failure(kNoRightText);
    return RequirePermission(session, QStringLiteral("czy_jb"));
}

ShiftPeriod OpenShiftPeriod(Database& db, const QString& operatorNo) {
    const auto last = db.queryOne(QStringLiteral("SELECT endtime FROM hbgl WHERE jbgh = ? ORDER BY endtime DESC") + db.dialect().limit(1),
                                  {operatorNo});
    // Starting at the end of the last handover joins the periods without a gap.
    QDateTime start = last ? last->dateTime(QStringLiteral("endtime")) : kFirstShiftStart;
    if (!start.isValid())
        start = kFirstShiftStart;
    // 18:30:15.480 becomes 18:30:15.
    start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));  // to the second
    // The end is fixed here by the server's clock. Passing this same period to the preview and the
    // handover makes both cover the same time.
    return {operatorNo, start, ServerTime(db)};
}

HandoverOpening OpenHandover(Database& db, const Session& session) {
    HandoverOpening opening;
    if (opening.result = RequireHandoverRight(session); !opening.result)
        return opening;
    try {
        opening.period = OpenShiftPeriod(db, session.operatorNo);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班"), error);
        opening.result = OpResult::failure(kOperationFailedText);
    }
    return opening;
}

CashCount ParseCashCounted(const QString& text) {
    const QString trimmed = text.trimmed();
    // An empty field is valid and means the cash was not counted, which is different from entering
    // 0.
    if (trimmed.isEmpty())
        return {OpResult::success(), std::nullopt};
    const int point = trimmed.indexOf(QLatin1Char('.'));
    // Counts the characters after the point: "12.345" has 6 - 2 - 1 = 3 and is refused, "12.30"
    // has 2 and passes.
    const bool tooPrecise = point >= 0 && trimmed.size() - point - 1 > 2;
    const auto amount = Money::parse(trimmed);
    if (!amount || tooPrecise || *amount < Money())
        return {OpResult::failure(kCashCountedInvalidText), std::nullopt};
    return {OpResult::success(), amount};
}

namespace {

// The two checks before a preview or a handover: the right first, then the counted cash.
CashCount rightAndCashCount(const Session& session, const QString& cashCounted) {
    // A missing right is returned in the same form as a bad amount, so callers have a single
    // result to check.
    if (OpResult right = RequireHandoverRight(session); !right)
        return {right, std::nullopt};
    return ParseCashCounted(cashCounted);
}

}  // namespace

PreviewOutcome PreviewHandover(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted) {
    PreviewOutcome outcome;
    const CashCount count = rightAndCashCount(session, cashCounted);
    if (outcome.result = count.result; !outcome.result)
        return outcome;
    try {
        // An empty shift id together with a period asks for the shift still open; nothing is
        // recorded for it.
        outcome.report = *BuildHandoverReport(db, {QString(), period, count.counted, QStringLiteral("预打"),
                                                   &MemberDatabase(db, session)});
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班预览"), error);
        outcome.result = OpResult::failure(kOperationFailedText);
    }
    return outcome;
}

OpResult PrintHandoverPreview(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted,
                              const HandoverPrinter& printer) {
    // Builds the report anew, so the right and the cash are checked again before printing.
    const PreviewOutcome preview = PreviewHandover(db, session, period, cashCounted);
    if (!preview.result)
        return preview.result;
    return printReport(db, session, preview.report, printer);
}

OpResult PrintRecordedShift(Database& db, const Session& session, const QString& shiftId, const QString& status,
                            const HandoverPrinter& printer) {
    try {
        // The shift id alone selects the report, so period and cash stay empty. The right is not
        // checked here; ReprintLastHandover does that before calling.
        const auto report = BuildHandoverReport(db, {shiftId, {}, std::nullopt, status, &MemberDatabase(db, session)});
        if (!report)
            return OpResult::failure(kNoHandoverToPrintText);
        return printReport(db, session, *report, printer);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班打印"), error);
        return OpResult::failure(kOperationFailedText);
    }
}

OpResult ReprintLastHandover(Database& db, const Session& session, const HandoverPrinter& printer) {
    if (const OpResult right = RequireHandoverRight(session); !right)
        return right;
    QString shiftId;
    try {
        shiftId = db.scalar(QStringLiteral("SELECT Hbid FROM hbgl WHERE jbgh = ? ORDER BY endtime DESC") + db.dialect().limit(1),
                            {session.operatorNo})
                      .toString()
                      .trimmed();
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班补打"), error);
        return OpResult::failure(kOperationFailedText);
    }
    // No earlier handover leaves the id empty, which is answered with a message instead of a
    // report.
    if (shiftId.isEmpty())
        return OpResult::failure(kNoHandoverToPrintText);
    return PrintRecordedShift(db, session, shiftId, QStringLiteral("补打"), printer);
}

namespace {

// The checks and the one transaction both handovers share; |confirmed| asks between them.
HandoverOutcome checkAndRecord(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted,
                               const std::function<bool()>& confirmed) {
    HandoverOutcome outcome;
    const CashCount count = rightAndCashCount(session, cashCounted);
    if (outcome.result = count.result; !outcome.result)
        return outcome;
    try {
        // Tells the operator of a repeat before asking for confirmation. recordShift repeats this
        // check under the lock, and that one decides.
        if (handedOverAlready(db, period)) {
            outcome.result = OpResult::failure(kRepeatedHandoverText);
            return outcome;
        }
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班"), error);
        outcome.result = OpResult::failure(kOperationFailedText);
        return outcome;
    }
    if (!confirmed()) {
        // Declining is a failure with an empty message, so the caller can tell it from an error
        // that has a text.
        outcome.result = OpResult::failure(QString());
        return outcome;
    }
    try {
        const RecordedShift shift =
            recordShift(db, MemberDatabase(db, session), session.workstation.stationCode, period, count.counted);
        if (shift.repeated) {
            outcome.result = OpResult::failure(kRepeatedHandoverText);
            return outcome;
        }
        outcome.shiftId = shift.shiftId;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班"), error);
        // OutcomeUnknown gets its own text because the shift may have been recorded after all; an
        // ordinary failure text would suggest otherwise.
        outcome.result = OpResult::failure(dynamic_cast<const OutcomeUnknown*>(&error) ? kOutcomeUnknownText
                                                                                     : OperationFailureText(kOperationFailedText, error));
        return outcome;
    }
    // Set only once the shift is recorded; HandOver relies on it to decide whether to go on to the
    // notice and the printing.
    outcome.handedOver = true;
    outcome.result = OpResult::success();
    return outcome;
}

}  // namespace

HandoverOutcome HandOver(Database& db, const Session& session, Prompter& prompter, const ShiftPeriod& period,
                         const QString& cashCounted, const HandoverPrinter& printer) {
    HandoverOutcome outcome =
        checkAndRecord(db, session, period, cashCounted, [&prompter] { return prompter.question(kHandoverQuestion); });
    if (!outcome.handedOver)
        return outcome;
    try {
        // Read back by the new id, so the paper shows the shift as recorded.
        const auto report =
            BuildHandoverReport(db, {outcome.shiftId, {}, std::nullopt, QStringLiteral("交班"), &MemberDatabase(db, session)});
        // Queued before printing, so a printer failure does not hold back the manager's message.
        queueManagerNotice(db, period, *report);
        outcome.result = printReport(db, session, *report, printer);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("交班打印"), error);
        // Only the result changes: handedOver and shiftId stay set, so the caller can see that the
        // shift stands and just the report is missing.
        outcome.result = OpResult::failure(kOperationFailedText);
    }
    return outcome;
}

HandoverOutcome RecordHandover(Database& db, const Session& session, const ShiftPeriod& period, const QString& cashCounted) {
    // Records with the same checks but without a question, a manager's message or a printed
    // report.
    return checkAndRecord(db, session, period, cashCounted, [] { return true; });
}

}  // namespace qarvo
