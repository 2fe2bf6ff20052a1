#pragma once
// Running the server's own programs (pg_dump, pg_restore, psql) for backup and restore. The
// connection goes through their environment, never their command line: the password must not
// show in a process list, and a database name is never read as a connection string.

#include "data/database.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qarvo {

// Connections of our own tools carry this name, so they do not count as another workstation.
inline const QString kRestoreToolName = QStringLiteral("qarvo-restore");

struct ToolRun {
    bool ok = false;
    QByteArray output;
    QString error;  // the first line of the tool's stderr, or why it did not run
};

// The first non-blank line of a tool's error output. Only it is shown and logged: the lines after
// it (DETAIL "Failing row contains …", CONTEXT) may carry row values such as password hashes.
QString ErrorFirstLine(const QString& text);

// The tool's full path, or empty when it is not installed.
QString FindServerTool(const QString& name);

// PGHOST, PGPORT, PGUSER, PGDATABASE, PGPASSWORD and PGAPPNAME for |settings|. The tools are
// given --no-password too: a missing password fails at once instead of waiting at a prompt.
QProcessEnvironment ServerToolEnvironment(const ConnectionSettings& settings);

// Runs |tool| with |arguments| and waits; ok when it exits normally with code 0.
ToolRun RunServerTool(const QString& tool, const QStringList& arguments, const QProcessEnvironment& environment,
                      int timeoutMs = 30 * 60 * 1000);

// Runs |producer| with its output fed to |consumer|; ok when both succeed.
ToolRun RunServerToolPipe(const QString& producer, const QStringList& producerArguments, const QString& consumer,
                          const QStringList& consumerArguments, const QProcessEnvironment& environment,
                          int timeoutMs = 30 * 60 * 1000);

}  // namespace qarvo
