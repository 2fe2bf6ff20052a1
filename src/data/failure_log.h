#pragma once
// Why an operation failed, for a shop's support: the operator sees the system's one message
// ("操作失败！"), the database's reason goes to log/qarvo.log in the program folder.

#include <QString>
#include <exception>

namespace qarvo {

// Called once at start with the folder that receives qarvo.log (created owner-only). Until then,
// and with an empty folder, LogFailure writes nothing (tests).
void ConfigureFailureLog(const QString& folder, qint64 rotateAtBytes = 4 * 1024 * 1024);

// One line: time, operation, reason. At the size limit the file moves to qarvo.log.1.
void LogFailure(const QString& operation, const QString& reason);
void LogFailure(const QString& operation, const std::exception& error);

}  // namespace qarvo
