#include "data/connection_config.h"
#include "data/password_hash.h"
#include "data/secret_store.h"
#include "data/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

TEST(SettingsFile, WritesGoToTheFileAtOnceAndReadBackTyped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("System.ini"));
    {
        SettingsFile ini(path);
        EXPECT_TRUE(ini.setText(QStringLiteral("sydbm"), QStringLiteral("sydbm"), QStringLiteral("001")));
        EXPECT_TRUE(ini.setText(QStringLiteral("DXQM"), QStringLiteral("DXQM"), QStringLiteral("【足浴中心】")));
        EXPECT_TRUE(ini.setFlag(QStringLiteral("jssx"), QStringLiteral("jssx"), false));
        EXPECT_TRUE(ini.setInteger(QStringLiteral("Jsztcx"), QStringLiteral("Jsztcx"), 3));
        // Another reader sees the values while the writer is still open.
        SettingsFile reader(path);
        EXPECT_EQ(reader.text(QStringLiteral("sydbm"), QStringLiteral("sydbm")), QStringLiteral("001"));
    }
    SettingsFile ini(path);
    EXPECT_EQ(ini.text(QStringLiteral("DXQM"), QStringLiteral("DXQM")), QStringLiteral("【足浴中心】"));
    EXPECT_FALSE(ini.flag(QStringLiteral("jssx"), QStringLiteral("jssx"), true));
    EXPECT_EQ(ini.integer(QStringLiteral("Jsztcx"), QStringLiteral("Jsztcx"), 2), 3);
    EXPECT_TRUE(ini.flag(QStringLiteral("InforWake"), QStringLiteral("InforWake"), true));  // default when absent
    EXPECT_EQ(ini.integer(QStringLiteral("ServerPort"), QStringLiteral("ServerPort1"), 80), 80);
}

TEST(SecretStore, SealsWithAPrivateKeyFile) {
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("secret.key"));
    const QString sealed = SecretStore(keyFile).seal(QStringLiteral("pässwörd 密码"));
    EXPECT_FALSE(sealed.contains(QStringLiteral("密码")));
    EXPECT_EQ(QFile(keyFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(SecretStore(keyFile).open(sealed), QStringLiteral("pässwörd 密码"));  // same key after a restart
    QTemporaryDir other;
    EXPECT_FALSE(SecretStore(other.filePath(QStringLiteral("secret.key"))).open(sealed).has_value());
    EXPECT_FALSE(SecretStore(keyFile).open(QStringLiteral("not sealed")).has_value());
}

TEST(PasswordHash, KeepsTheLoginRules) {
    const QString hash = HashPassword(QStringLiteral(" secret "));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("secret")));
    EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("secret  ")));  // trimmed
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral("Secret")));
    EXPECT_FALSE(PasswordMatches(hash, QString()));
    EXPECT_TRUE(HashPassword(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(PasswordMatches(QString(), QStringLiteral(" ")));     // two empty passwords pass
    EXPECT_FALSE(PasswordMatches(QString(), QStringLiteral("x")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("old"), QStringLiteral("old")));  // not yet hashed
}

TEST(ConnectionConfig, ServerPasswordIsStoredSealed) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    EXPECT_EQ(LoadConnectionSettings(folder, secrets).engine, Engine::SQLite);
    EXPECT_EQ(LoadConnectionSettings(folder, secrets).sqliteFile, folder.databaseFile());
    ConnectionSettings server;
    server.engine = Engine::PostgreSQL;
    server.host = QStringLiteral("10.0.0.5");
    server.port = 5433;
    server.databaseName = QStringLiteral("QAr");
    server.user = QStringLiteral("sa");
    server.password = QStringLiteral("TopSecret9");
    ASSERT_TRUE(SaveConnectionSettings(folder, secrets, server));
    QFile ini(folder.filePath(QStringLiteral("System.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("TopSecret9"));
    const ConnectionSettings loaded = LoadConnectionSettings(folder, secrets);
    EXPECT_EQ(loaded.engine, Engine::PostgreSQL);
    EXPECT_EQ(loaded.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(loaded.port, 5433);
    EXPECT_EQ(loaded.password, QStringLiteral("TopSecret9"));
}
