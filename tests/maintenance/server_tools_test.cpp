// What the server's tools say on failure reaches the operator and the log by its first line only:
// the lines after it (DETAIL "Failing row contains …") may carry row values, password hashes too.
#include "maintenance/server_tools.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace qarvo;

TEST(ServerTools, OnlyTheFirstLineOfAToolsErrorIsKept) {
    const QString script = QStringLiteral(
        "echo >&2; echo 'psql:<stdin>:7: ERROR:  new row violates check constraint' >&2; "
        "echo 'DETAIL:  Failing row contains (Admin, $argon2id$v=19$secret).' >&2; exit 3");
    const ToolRun alone = RunServerTool(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, QProcessEnvironment::systemEnvironment());
    EXPECT_FALSE(alone.ok);
    EXPECT_EQ(alone.error, QStringLiteral("psql:<stdin>:7: ERROR:  new row violates check constraint"));

    const ToolRun piped = RunServerToolPipe(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo data")},
                                            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("cat >/dev/null; ") + script},
                                            QProcessEnvironment::systemEnvironment());
    EXPECT_FALSE(piped.ok);
    EXPECT_FALSE(piped.error.contains(QStringLiteral("argon2id")));
    EXPECT_TRUE(piped.error.startsWith(QStringLiteral("psql:<stdin>:7: ERROR:")));
}
