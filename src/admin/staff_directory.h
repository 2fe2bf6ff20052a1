#pragma once
// What every subsystem reads of the staff list (ygzl): the staff numbers the forms offer and an
// employee's photo. Keeping and editing employees is the staff windows' own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qarvo {

class Database;

// Every staff number (ygzl.yggh) in order.
QStringList EmployeeNumbers(Database& db);

// The stored photo (JPEG bytes from ygzl_pic), if there is one.
std::optional<QByteArray> EmployeePhoto(Database& db, const QString& staffNo);

}  // namespace qarvo
