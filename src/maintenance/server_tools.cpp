/*
 * Runs one external program, or two joined by a pipe, and blocks until they exit or run out of
 * time. A caller finds the program's path, builds an environment from the connection settings and
 * passes both to a run function. Both run functions judge success through the same helper and fill
 * the error text only on failure.
 */
#include "maintenance/server_tools.h"

#include <QProcess>
#include <QStandardPaths>

namespace qarvo {

namespace {

bool finishedWell(QProcess& process, int timeoutMs) {
    if (!process.waitForFinished(timeoutMs)) {
        // A program that failed to start also lands here, with nothing to kill. The second wait
        // lets a killed one end before its output is read.
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The exit code is meaningful only after a normal exit, so a crash fails first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString errorOf(QProcess& process, const QString& tool) {
    const QString text = ErrorFirstLine(QString::fromLocal8Bit(process.readAllStandardError()));
    // A program that never started has no stderr, so Qt's own reason is used.
    return text.isEmpty() ? tool + QStringLiteral(": ") + process.errorString() : text;
}

}  // namespace

QString ErrorFirstLine(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

QString FindServerTool(const QString& name) { return QStandardPaths::findExecutable(name); }

QProcessEnvironment ServerToolEnvironment(const ConnectionSettings& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), settings.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    environment.insert(QStringLiteral("PGUSER"), settings.user);
    environment.insert(QStringLiteral("PGDATABASE"), settings.databaseName);
    environment.insert(QStringLiteral("PGAPPNAME"), kRestoreToolName);
    // The copied system environment may already hold a password; removing it keeps it from being
    // used for this connection.
    if (settings.password.isEmpty())
        environment.remove(QStringLiteral("PGPASSWORD"));
    else
        environment.insert(QStringLiteral("PGPASSWORD"), settings.password);
    return environment;
}

ToolRun RunServerTool(const QString& tool, const QStringList& arguments, const QProcessEnvironment& environment,
                      int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    ToolRun run;
    run.ok = finishedWell(process, timeoutMs);
    run.output = process.readAllStandardOutput();
    if (!run.ok)
        run.error = errorOf(process, tool);
    return run;
}

ToolRun RunServerToolPipe(const QString& producer, const QStringList& producerArguments, const QString& consumer,
                          const QStringList& consumerArguments, const QProcessEnvironment& environment, int timeoutMs) {
    QProcess first;
    QProcess second;
    first.setProcessEnvironment(environment);
    second.setProcessEnvironment(environment);
    // The pipe must be set up before either process starts.
    first.setStandardOutputProcess(&second);
    second.start(consumer, consumerArguments);
    first.start(producer, producerArguments);
    ToolRun run;
    // Each wait gets the full timeout, so the default 30 minutes can become about 60.
    const bool producerOk = finishedWell(first, timeoutMs);
    const bool consumerOk = finishedWell(second, timeoutMs);
    run.ok = producerOk && consumerOk;
    run.output = second.readAllStandardOutput();
    if (!producerOk)
        run.error = errorOf(first, producer);
    else if (!consumerOk)
        run.error = errorOf(second, consumer);
    return run;
}

}  // namespace qarvo
