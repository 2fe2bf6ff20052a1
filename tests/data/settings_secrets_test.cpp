/*
 * Covers what a workstation keeps on disk: typed settings in System.ini, the key file that seals
 * secrets, login password hashes, and the connection settings that combine the first two. Tests
 * work in temporary folders and often build a second object on the same path, which stands for a
 * restart because it can only know what reached the disk. SaveConnectionSettings seals the server
 * password through a SecretStore, and LoadConnectionSettings needs the same key to give it back.
 * The failure cases lose the secret but not the other settings.
 */
#include "data/connection_config.h"
#include "data/password_hash.h"
#include "data/secret_store.h"
#include "data/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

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
    // The writer is gone by now, so these values come from the file. The defaults passed below
    // differ from what was stored, true against false and 2 against 3, so a lost value can't pass
    // as a default.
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
    // The store is a temporary and no key file exists yet, so sealing has to create one. Later
    // stores on the same path read that file.
    const QString sealed = SecretStore(keyFile).seal(QStringLiteral("pässwörd 密码"));
    EXPECT_FALSE(sealed.contains(QStringLiteral("密码")));
    EXPECT_EQ(QFile(keyFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(SecretStore(keyFile).open(sealed), QStringLiteral("pässwörd 密码"));  // same key after a restart
    QTemporaryDir other;
    // This folder has no key of its own, so text sealed elsewhere can't be opened. The answer is
    // an empty optional, the same as for text that was never sealed.
    EXPECT_FALSE(SecretStore(other.filePath(QStringLiteral("secret.key"))).open(sealed).has_value());
    EXPECT_FALSE(SecretStore(keyFile).open(QStringLiteral("not sealed")).has_value());
}

TEST(SecretStore, AHalfWrittenKeyMeansNoStoredSecretNotAStop) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    const QString keyFile = folder.filePath(QStringLiteral("secret.key"));
    ConnectionSettings server;
    server.engine = Engine::PostgreSQL;
    server.host = QStringLiteral("10.0.0.5");
    server.databaseName = QStringLiteral("QAr");
    server.user = QStringLiteral("sa");
    server.password = QStringLiteral("TopSecret9");
    // Saving with a password creates the key file, which is then cut short below.
    ASSERT_TRUE(SaveConnectionSettings(folder, SecretStore(keyFile), server));
    {
        QFile key(keyFile);
        ASSERT_TRUE(key.open(QIODevice::ReadWrite));
        // 7 of the 32 bytes remain. The inner scope closes the file before the next store reads
        // it.
        ASSERT_TRUE(key.resize(7));  // cut off mid-write
    }
    SecretStore damaged(keyFile);
    const ConnectionSettings loaded = LoadConnectionSettings(folder, damaged);
    // The engine still loads: a broken key costs only the password, not the rest of the
    // connection.
    EXPECT_EQ(loaded.engine, Engine::PostgreSQL);
    EXPECT_TRUE(loaded.password.isEmpty());  // the operator types it again
    // Sealing anew writes a whole new key that the next start reads.
    const QString sealed = damaged.seal(QStringLiteral("again"));
    // The full length shows that the 7-byte remainder was replaced, not reused or extended. The
    // new key must also be closed to group and others, like a first one.
    EXPECT_EQ(QFile(keyFile).size(), 32);
    EXPECT_EQ(QFile(keyFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(SecretStore(keyFile).open(sealed), QStringLiteral("again"));
}

TEST(SecretStore, AKeyThatCannotBeStoredRefusesToSeal) {
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("secret.key"));
    // A folder sits where the key file belongs, which makes both reading and writing the key fail,
    // whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(keyFile));  // not a file: neither readable nor replaceable
    SecretStore secrets(keyFile);
    EXPECT_FALSE(secrets.open(QStringLiteral("anything")).has_value());
    // Text sealed with a key that exists only in memory could never be opened after a restart, so
    // seal() throws instead of returning it.
    EXPECT_THROW(secrets.seal(QStringLiteral("lost")), std::runtime_error);
    ProgramFolder folder(dir.path());
    ConnectionSettings server;
    server.engine = Engine::PostgreSQL;
    server.password = QStringLiteral("TopSecret9");
    // Here the exception must not escape: the caller gets false and can tell the operator that
    // nothing usable was stored.
    EXPECT_FALSE(SaveConnectionSettings(folder, secrets, server));  // a failure, not a false success
}

TEST(PasswordHash, KeepsTheLoginRules) {
    const QString hash = HashPassword(QStringLiteral(" secret "));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    // The hash was made from " secret " with its spaces, so this passes only if blanks are trimmed
    // before hashing as well as before comparing. Case still counts.
    EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("secret")));
    EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("secret  ")));  // trimmed
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral("Secret")));
    EXPECT_FALSE(PasswordMatches(hash, QString()));
    // Blanks trim to nothing, and an empty password is stored as empty text rather than as a hash.
    // That is why the next line can match an empty stored value.
    EXPECT_TRUE(HashPassword(QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(PasswordMatches(QString(), QStringLiteral(" ")));     // two empty passwords pass
    EXPECT_FALSE(PasswordMatches(QString(), QStringLiteral("x")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("old"), QStringLiteral("old")));  // not yet hashed
}

TEST(ConnectionConfig, ServerPasswordIsStoredSealed) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    // With no System.ini yet, loading falls back to the embedded database in the program folder
    // instead of failing.
    EXPECT_EQ(LoadConnectionSettings(folder, secrets).engine, Engine::SQLite);
    EXPECT_EQ(LoadConnectionSettings(folder, secrets).sqliteFile, folder.databaseFile());
    ConnectionSettings server;
    server.engine = Engine::PostgreSQL;
    server.host = QStringLiteral("10.0.0.5");
    // Not PostgreSQL's usual 5432, so a port dropped while saving can't be hidden by a default.
    server.port = 5433;
    server.databaseName = QStringLiteral("QAr");
    server.user = QStringLiteral("sa");
    server.password = QStringLiteral("TopSecret9");
    ASSERT_TRUE(SaveConnectionSettings(folder, secrets, server));
    QFile ini(folder.filePath(QStringLiteral("System.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Searches the raw bytes of the file, so the plain password would be found under any key or
    // section.
    EXPECT_FALSE(ini.readAll().contains("TopSecret9"));
    const ConnectionSettings loaded = LoadConnectionSettings(folder, secrets);
    EXPECT_EQ(loaded.engine, Engine::PostgreSQL);
    EXPECT_EQ(loaded.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(loaded.port, 5433);
    EXPECT_EQ(loaded.password, QStringLiteral("TopSecret9"));
}
