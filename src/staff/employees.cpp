/*
 * Reads, saves and deletes the employee records of ygzl, with photos kept apart in ygzl_pic under
 * the staff number. The lists and the single lookup share one SELECT and one row converter, so
 * they fill an EmployeeRow alike. Saving checks the permission and the required fields first, then
 * writes the row and the photo inside one refusable write; a refused field is named in the result.
 * Database errors while saving or deleting are logged and turned into a message, while those of
 * the reading functions go through to the caller.
 */
#include "staff/employees.h"

#include "admin/dictionary.h"
#include "admin/permission_check.h"
#include "admin/station_message.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/pinyin.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "data/write_transaction.h"
#include "staff/positions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qarvo {

namespace {

// The LEFT JOIN keeps an employee whose position code has no row in Zwjb; an inner join would drop
// him from the lists. The text stops before WHERE so that callers can append their own condition
// and order.
const QString kListSelect = QStringLiteral(
    "SELECT ygzl.*, Zwjb.kindname AS position_name FROM ygzl LEFT JOIN Zwjb ON Zwjb.kinid = ygzl.ygzw");

// Columns are fetched by name, so a query read through here must supply the ygzl columns and the
// position_name alias, as kListSelect does.
EmployeeRow rowFrom(const Row& row) {
    EmployeeRow e;
    e.staffNo = row.text(QStringLiteral("yggh"));
    e.name = row.text(QStringLiteral("ygxm"));
    e.position = row.text(QStringLiteral("ygzw"));
    e.sex = row.text(QStringLiteral("ygxb"));
    const QDateTime birth = row.dateTime(QStringLiteral("ygsr"));
    e.birth = birth.isValid() ? birth.date() : QDate();
    e.address = row.text(QStringLiteral("lxdz"));
    e.education = row.text(QStringLiteral("ygxl"));
    e.mobile = row.text(QStringLiteral("ygphone"));
    e.phone = row.text(QStringLiteral("ygtel"));
    e.initials = row.text(QStringLiteral("ygjp"));
    e.remark = row.text(QStringLiteral("ygbz"));
    e.state = row.text(QStringLiteral("dqzt"));
    e.positionName = row.text(QStringLiteral("position_name"));
    e.createdBy = row.text(QStringLiteral("zjr"));
    e.createdAt = row.dateTime(QStringLiteral("zjsj"));
    e.modifiedBy = row.text(QStringLiteral("xgr"));
    e.modifiedAt = row.dateTime(QStringLiteral("xgsj"));
    e.technicianState = row.text(QStringLiteral("ygStatus"));
    e.rotation = int(row.integer(QStringLiteral("ygpxid")));
    return e;
}

std::vector<EmployeeRow> listOf(Database& db, const QString& sql, const Params& params) {
    std::vector<EmployeeRow> out;
    for (const Row& row : db.query(sql, params))
        out.push_back(rowFrom(row));
    return out;
}

// Birth dates are whole days; none is NULL.
QVariant birthValue(const QDate& birth) {
    return birth.isValid() ? QVariant(QDateTime(birth, QTime(0, 0))) : QVariant();
}

}  // namespace

// The pattern is bound three times, once for each column compared. The conditions are joined by OR
// without brackets, so a further one added with AND would apply to the last of them alone.
std::vector<EmployeeRow> SearchEmployees(Database& db, const QString& text) {
    const QString pattern = Dialect::containsPattern(text.trimmed());
    const Dialect& d = db.dialect();
    return listOf(db,
                  kListSelect + QStringLiteral(" WHERE ") + d.likeNoCase(QStringLiteral("ygzl.yggh")) +
                      QStringLiteral(" OR ") + d.likeNoCase(QStringLiteral("ygzl.ygxm")) + QStringLiteral(" OR ") +
                      d.likeNoCase(QStringLiteral("ygzl.ygjp")) + QStringLiteral(" ORDER BY ygzl.zjsj, ygzl.yggh"),
                  {pattern, pattern, pattern});
}

std::vector<EmployeeRow> EmployeesUnder(Database& db, const QString& positionCode) {
    if (positionCode.isEmpty() || positionCode == kPositionRootCode)
        return listOf(db, kListSelect + QStringLiteral(" ORDER BY ygzl.zjsj, ygzl.yggh"), {});
    // NextPositionCode puts a new number in front of the parent's code, so the codes below a
    // position contain its own: looking for 0003 also finds an employee at 00120003.
    return listOf(db, kListSelect + QStringLiteral(" WHERE ygzl.ygzw LIKE ? ORDER BY ygzl.zjsj, ygzl.yggh"),
                  {QLatin1Char('%') + positionCode + QLatin1Char('%')});
}

std::optional<EmployeeRow> FindEmployee(Database& db, const QString& staffNo) {
    const auto row = db.queryOne(kListSelect + QStringLiteral(" WHERE ygzl.yggh = ?"), {staffNo});
    if (!row)
        return std::nullopt;
    return rowFrom(*row);
}

// The number is proposed, not reserved. Two workstations may be offered the same one, and the
// duplicate check in SaveEmployee then refuses the second.
QString ProposeStaffNumber(Database& db) {
    try {
        return NextCode(db, QStringLiteral("yggh"), QStringLiteral("ygzl"), QString(), QStringLiteral("000"));
    } catch (const NumberingError&) {
        return QString();
    }
}

QStringList EducationNames(Database& db) {
    QStringList names;
    QSet<QString> seen;
    // The first occurrence wins, so a name found in both tables keeps its place among the
    // dictionary names. The comparison is exact: names that differ in case or spaces both stay.
    auto add = [&](const QString& name) {
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    };
    for (const DictionaryEntry& entry : DictionaryEntries(db, kEducationKind))
        add(entry.name);
    for (const Row& row : db.query(QStringLiteral("SELECT ZD_name FROM Info_ZD WHERE ZD_Kind = ?"), {kEducationKind}))
        add(row.text(QStringLiteral("ZD_name")));
    return names;
}

OpResult CanAddEmployee(Database& db) {
    if (!db.exists(QStringLiteral("SELECT 1 FROM Zwjb")))
        return OpResult::failure(QStringLiteral("请添加职务分类！"));
    return OpResult::success();
}

OpResult RequireEmployeeRow(const QString& staffNo) {
    return staffNo.trimmed().isEmpty() ? OpResult::failure(kNoRowText) : OpResult::success();
}

EmployeeSaved SaveEmployee(Database& db, const Session& session, EntryMode mode, const Employee& input,
                           const PhotoChange& photo) {
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right)
        return {right};
    Employee e = input;
    // Trimming comes before the checks so that a field of blanks counts as empty, and it works on
    // a copy, leaving the caller's record as typed. DeleteEmployee trims the number too, so both
    // address the same row.
    for (QString* text : {&e.staffNo, &e.name, &e.position, &e.sex, &e.address, &e.education, &e.mobile, &e.phone,
                          &e.initials, &e.remark, &e.state})
        *text = text->trimmed();
    // A staff number that station messages would change could never be told apart there.
    if (e.staffNo.isEmpty() || (mode == EntryMode::Add && !StationCodeTravels(e.staffNo)))
        return {OpResult::failure(QStringLiteral("工号不能为空！")), EmployeeField::StaffNo};
    if (e.name.isEmpty())
        return {OpResult::failure(QStringLiteral("姓名不能为空！")), EmployeeField::Name};
    if (e.position.isEmpty())
        return {OpResult::failure(QStringLiteral("职务级别不能为空！")), EmployeeField::Position};
    // This waits until the name is known not to be blank. Initials typed by the operator are kept,
    // even when the name has changed.
    if (e.initials.isEmpty())
        e.initials = PinyinSearchKey(e.name);
    try {
        const auto refusal = RunRefusableWrite<EmployeeSaved>(db, [&]() -> std::optional<EmployeeSaved> {
            // The check runs inside the write, so it belongs to the same transaction as the
            // insert. An edit skips it because its own row already holds the number.
            if (mode == EntryMode::Add && db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE yggh = ?"), {e.staffNo}))
                return EmployeeSaved{OpResult::failure(QStringLiteral("员工工号已存在！")), EmployeeField::StaffNo};
            const QString who = OperatorName(db, session);
            const QDateTime now = ServerTime(db);
            if (mode == EntryMode::Add) {
                // A new employee starts with ygStatus 闲 and ygpxid 1. The UPDATE below names
                // neither column, so an edit leaves the technician state and the rotation as they
                // are.
                db.exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, lxdz, ygxl, ygphone, ygtel, ygjp, ygbz, dqzt, "
                                       "zjr, zjsj, ygsr, ygStatus, ygpxid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                        {e.staffNo, e.name, e.position, e.sex, e.address, e.education, e.mobile, e.phone, e.initials, e.remark,
                         e.state, who, now, birthValue(e.birth), QStringLiteral("闲")});
            } else {
                const int changed = db.exec(
                    QStringLiteral("UPDATE ygzl SET ygxm = ?, ygzw = ?, ygxb = ?, dqzt = ?, lxdz = ?, ygxl = ?, ygsr = ?, "
                                   "ygphone = ?, ygtel = ?, ygjp = ?, ygbz = ?, xgr = ?, xgsj = ? WHERE yggh = ?"),
                    {e.name, e.position, e.sex, e.state, e.address, e.education, birthValue(e.birth), e.mobile, e.phone,
                     e.initials, e.remark, who, now, e.staffNo});
                // Returning here skips the photo statements below, so no picture is stored for an
                // employee who is gone.
                if (changed == 0)  // deleted meanwhile at another workstation
                    return EmployeeSaved{OpResult::failure(kOperationFailedText)};
            }
            // A new employee never inherits the photo left behind by a deleted one with his number.
            if (mode == EntryMode::Add || photo.kind != PhotoChange::Keep)
                db.exec(QStringLiteral("DELETE FROM ygzl_pic WHERE ghid = ?"), {e.staffNo});
            // The old photo row has been deleted by now, so a replacement is a plain insert and
            // leaves one row per number. Replace with an empty picture ends like Clear.
            if (photo.kind == PhotoChange::Replace && !photo.jpeg.isEmpty())
                db.exec(QStringLiteral("INSERT INTO ygzl_pic (ghid, Ghpic) VALUES (?, ?)"), {e.staffNo, photo.jpeg});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveEmployee"), e);
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

OpResult DeleteEmployee(Database& db, const Session& session, const QString& staffNo, Prompter& prompter) {
    if (OpResult row = RequireEmployeeRow(staffNo); !row)
        return row;
    if (OpResult right = RequirePermission(session, kEmployeeRight); !right)
        return right;
    // Answering no gives a failure with an empty text: the caller learns that nothing was deleted
    // but has no error to show.
    if (!prompter.question(QStringLiteral(
            "此操作将会造成户历史消费单子的不完整性，如果该员工资料录入单据时使用过，我们建议保留该信息或通过修改停用来修该信息，真的继续吗？")))
        return OpResult::failure(QString());
    try {
        RunWriteTransaction(db, [&] {
            db.exec(QStringLiteral("DELETE FROM ygzl WHERE yggh = ?"), {staffNo.trimmed()});
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteEmployee"), e);
        return OpResult::failure(QStringLiteral("删除失败！"));
    }
    return OpResult::success();
}

std::optional<QByteArray> LoadEmployeePhoto(Database& db, ProgramFolder& folder, const QString& staffNo) {
    const std::optional<QByteArray> stored = EmployeePhoto(db, staffNo);
    if (!stored)
        return std::nullopt;
    const QByteArray& bytes = *stored;
    // The photo shown in the dialog is also left in the program folder as image/hy.jpg.
    const QString file = folder.filePath(QStringLiteral("image/hy.jpg"));
    // QFile does not create missing folders, so the directory is made first. A file that cannot be
    // opened does not matter to the result: the caller still gets the bytes from the database.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return bytes;
}

bool LooksLikeJpeg(const QByteArray& bytes) {
    // Four bytes are the minimum, so a bare FF D8 FF is refused. The casts matter where char is
    // signed: 0xFF would then read as -1 and never equal 255.
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

// The content decides, not the file's extension. A file that cannot be opened and one in another
// format give the same empty result.
std::optional<QByteArray> ReadJpegFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (!LooksLikeJpeg(bytes))
        return std::nullopt;
    return bytes;
}

}  // namespace qarvo
