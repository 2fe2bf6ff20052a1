#pragma once
// Employees (ygzl) and their photos (ygzl_pic): the list and its search, the entry dialog's
// save with the photo in the same transaction, and delete.

#include "admin/staff_directory.h"
#include "data/result.h"
#include "staff/staff_common.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;

inline const QString kEmployeeStateNormal = QStringLiteral("正常");
inline const QString kEmployeeStateLeft = QStringLiteral("离职");
inline const QString kPhotoImportErrorText = QStringLiteral("导入图片出错！");

struct Employee {
    QString staffNo;    // yggh
    QString name;       // ygxm
    QString position;   // ygzw: code of a leaf position
    QString sex;        // ygxb: "男" or "女"
    QDate birth;        // ygsr; invalid = none
    QString address;    // lxdz
    QString education;  // ygxl
    QString mobile;     // ygphone
    QString phone;      // ygtel
    QString initials;   // ygjp
    QString remark;     // ygbz
    QString state = kEmployeeStateNormal;  // dqzt
};

// A row of the employee grid: the record with its position's name and the stamps.
struct EmployeeRow : Employee {
    QString positionName;
    QString createdBy;
    QDateTime createdAt;
    QString modifiedBy;
    QDateTime modifiedAt;
    QString technicianState;  // ygStatus
    int rotation = 0;         // ygpxid
};

// Staff number, name or initials containing |text| (all employees for an empty text).
std::vector<EmployeeRow> SearchEmployees(Database& db, const QString& text);

// The employees of a position and its whole subtree, oldest first; the root lists everybody.
std::vector<EmployeeRow> EmployeesUnder(Database& db, const QString& positionCode);

std::optional<EmployeeRow> FindEmployee(Database& db, const QString& staffNo);

// The next staff number ("000" template); empty when the largest one does not end in digits.
QString ProposeStaffNumber(Database& db);

// The education list: the YGZLXL names of the dictionary (SJZD) and of the old text table
// (Info_ZD), without repeats, so names added in the dictionary window appear here.
QStringList EducationNames(Database& db);

// "添加" is refused while there is no position at all.
OpResult CanAddEmployee(Database& db);

// "修改" and "删除" need a current row.
OpResult RequireEmployeeRow(const QString& staffNo);

// What the operator did to the photo in the dialog. Keep leaves the stored photo alone, even one
// the dialog could not show; only Clear or Replace touch it.
struct PhotoChange {
    enum Kind { Keep, Clear, Replace };
    Kind kind = Keep;
    QByteArray jpeg;  // Replace: the new picture
};

enum class EmployeeField { None, StaffNo, Name, Position };

struct EmployeeSaved {
    OpResult result;
    EmployeeField field = EmployeeField::None;  // the field to focus after a refusal
};

// "保存": checks, then the employee row and the photo in one transaction ("操作失败！" on error).
// Empty initials are filled from the name.
EmployeeSaved SaveEmployee(Database& db, const Session& session, EntryMode mode, const Employee& employee,
                           const PhotoChange& photo);

// "删除": asks first; the photo row stays. "删除失败！" on error.
OpResult DeleteEmployee(Database& db, const Session& session, const QString& staffNo, Prompter& prompter);

// The stored photo, also written to image/hy.jpg of the program folder.
std::optional<QByteArray> LoadEmployeePhoto(Database& db, ProgramFolder& folder, const QString& staffNo);

// A picture file chosen by the operator: its bytes when it is a JPEG file, nothing otherwise
// (the dialog then says "导入图片出错！").
std::optional<QByteArray> ReadJpegFile(const QString& path);
bool LooksLikeJpeg(const QByteArray& bytes);

}  // namespace qarvo
