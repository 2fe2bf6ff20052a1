/*
 * Checks that a saved database password is released only for the server, user and database it was
 * saved with. Settings and key file live in a temporary folder, and FakePgServer records the
 * passwords that reach it, so the tests see what was really sent. Two tests save settings, try to
 * connect and then read the fakes through stop(). The others follow an unbound seal being
 * rewritten on load and look at the fields of the settings window.
 */
#include "admin/server_settings_window.h"
#include "data/connection_config.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "support/scripted_prompter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <sodium.h>

using namespace qarvo;

namespace {

// A stand-in for a PostgreSQL server on a loopback address: it answers the start-up, asks for a
// clear-text password and records what arrives, then hangs up. Runs for a few seconds at most.
class FakePgServer {
public:
    // Blocks until the thread has bound its port, so port() is valid once construction ends. The
    // thread starts in the body, not in the initializer list, because stop_ and mutex_ are
    // declared after thread_ and must be constructed before serve() uses them.
    explicit FakePgServer(const QString& address) {
        std::promise<quint16> listening;
        auto port = listening.get_future();
        thread_ = std::thread([this, address, promise = std::move(listening)]() mutable { serve(address, promise); });
        port_ = port.get();
    }
    // Destroying a joinable std::thread ends the program, so a test that leaves early still needs
    // the join. After an explicit stop() this second call finds nothing to join.
    ~FakePgServer() { stop(); }

    quint16 port() const { return port_; }
    // Stops listening and returns every password received.
    QStringList stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        // Locked only after the join: talk() takes the same mutex to store a password, so holding
        // it while waiting could deadlock.
        std::lock_guard lock(mutex_);
        return passwords_;
    }

private:
    // TCP may deliver a message in pieces, so this loops until size bytes are in. It gives nullopt
    // when the wait times out or the client disconnects, and callers then drop the conversation.
    static std::optional<QByteArray> readExactly(QTcpSocket& socket, qint64 size, const QDeadlineTimer& deadline) {
        QByteArray data;
        while (data.size() < size) {
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return std::nullopt;
            data += socket.read(size - data.size());
        }
        return data;
    }
    // PostgreSQL sends integers in big-endian order: the bytes 00 00 00 08 give 8.
    static qint32 int32At(const QByteArray& data, int at) { return qFromBigEndian<qint32>(data.constData() + at); }

    void talk(QTcpSocket& socket) {
        // One limit of three seconds shared by all reads of the conversation, not renewed for each
        // of them.
        const QDeadlineTimer deadline(3000);
        for (;;) {  // SSL and GSS requests are refused, then the real start-up message follows
            const auto length = readExactly(socket, 4, deadline);
            if (!length)
                return;
            // The length field counts its own four bytes, so a length of 8 leaves 4 bytes to read.
            const auto body = readExactly(socket, int32At(*length, 0) - 4, deadline);
            if (!body)
                return;
            const qint32 code = int32At(*body, 0);
            if (code == 80877103 || code == 80877104) {
                // The refusal is a single bare byte. The client may then carry on over the same
                // connection, which is why the loop reads again instead of hanging up.
                socket.write("N");
                socket.waitForBytesWritten(1000);
                continue;
            }
            break;
        }
        QByteArray askPassword("R");
        // After the type byte R come the length 8, which covers itself and the next field, and the
        // code 3, which asks for a clear-text password.
        askPassword += QByteArray::fromHex("0000000800000003");
        socket.write(askPassword);
        socket.waitForBytesWritten(1000);
        const auto type = readExactly(socket, 1, deadline);
        // A client without a password hangs up here, so nothing is recorded. That is how the tests
        // recognize a password that was withheld.
        if (!type || *type != "p")
            return;
        const auto length = readExactly(socket, 4, deadline);
        if (!length)
            return;
        const auto password = readExactly(socket, int32At(*length, 0) - 4, deadline);
        if (!password)
            return;
        std::lock_guard lock(mutex_);
        // The password arrives with a terminating zero byte, which is cut off so that it compares
        // equal to the expected text.
        passwords_ << QString::fromUtf8(password->left(password->indexOf('\0')));
    }

    void serve(const QString& address, std::promise<quint16>& listening) {
        // Created inside the thread, because Qt sockets must be used in the thread they belong to.
        // Port 0 lets the system pick a free port, so several fakes can run at once.
        QTcpServer server;
        server.listen(QHostAddress(address), 0);
        listening.set_value(server.serverPort());
        const QDeadlineTimer deadline(10000);
        while (!stop_ && !deadline.hasExpired()) {
            // The short wait lets an idle server notice stop_ within about 50 ms.
            if (!server.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            talk(*socket);
            socket->close();
        }
    }

    std::thread thread_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QStringList passwords_;
};

// A secret sealed as older versions did: XSalsa20-Poly1305 with the key file's key, no context.
QString legacySeal(const QString& keyFile, const QByteArray& plain) {
    // The key file must already exist; otherwise the result is an empty string.
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = file.readAll();
    // Laid out as nonce, then authentication tag and ciphertext. For the six bytes of old-pw that
    // is 24 + 16 + 6 = 46 bytes, or 64 characters in Base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return QString::fromLatin1(box.toBase64());
}

ConnectionSettings serverAt(const QString& host, int port, const QString& password) {
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.host = host;
    s.port = port;
    s.user = QStringLiteral("sa");
    s.databaseName = QStringLiteral("QAr");
    s.password = password;
    return s;
}

}  // namespace

TEST(ServerSettings, TheStoredPasswordGoesOnlyToTheServerItWasStoredWith) {
    // No password from the environment may stand in for the one under test.
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    qunsetenv("PGPASSWORD");
    // changeStored alters only what is saved; the attempt itself always goes to the fake with the
    // standard user and database. For "other port", a fake on 50000 is saved as 50001, so
    // connecting to 50000 must send no password.
    struct Case {
        const char* name;
        void (*changeStored)(ConnectionSettings&);
        const char* typed;
        QStringList received;
    };
    const Case cases[] = {
        {"same server", [](ConnectionSettings&) {}, "", {QStringLiteral("stored-pw")}},
        {"other host", [](ConnectionSettings& s) { s.host = QStringLiteral("127.0.0.2"); }, "", {}},
        {"other port", [](ConnectionSettings& s) { s.port += 1; }, "", {}},
        {"other user", [](ConnectionSettings& s) { s.user = QStringLiteral("postgres"); }, "", {}},
        {"other database", [](ConnectionSettings& s) { s.databaseName = QStringLiteral("Other"); }, "", {}},
        {"typed for another host", [](ConnectionSettings& s) { s.host = QStringLiteral("127.0.0.2"); }, "typed-pw",
         {QStringLiteral("typed-pw")}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
        FakePgServer fake(QStringLiteral("127.0.0.1"));
        ConnectionSettings stored = serverAt(QStringLiteral("127.0.0.1"), fake.port(), QStringLiteral("stored-pw"));
        c.changeStored(stored);
        ASSERT_TRUE(SaveConnectionSettings(folder, secrets, stored));

        const ServerForm form = LoadServerForm(folder, secrets);
        EXPECT_TRUE(form.passwordStored);
        EXPECT_TRUE(form.settings.password.isEmpty());
        // An empty typed password asks for the stored one, which may be used only if every part of
        // the target matches. A typed password is sent as it is.
        const OpResult result = ConnectAndStoreServer(
            folder, secrets, serverAt(QStringLiteral("127.0.0.1"), fake.port(), QString::fromLatin1(c.typed)));
        EXPECT_FALSE(result.ok) << c.name;  // the fake hangs up
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("服务器连接出错，请重新启动软件重试！"))) << c.name;
        // stop() joins the thread first, so the list is complete when compared.
        EXPECT_EQ(fake.stop(), c.received) << c.name;
        EXPECT_EQ(LoadConnectionSettings(folder, secrets).port, stored.port) << "nothing stored on failure: " << c.name;
    }
}

TEST(ServerSettings, ASettingsFileEditedToPointElsewhereOpensNoPassword) {
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    qunsetenv("PGPASSWORD");
    struct Case { const char* name; const char* key; bool otherServer; };
    const Case cases[] = {{"unchanged", nullptr, false}, {"port", "Port", true}, {"host", "Host", true},
                          {"user", "User", false}, {"database", "Name", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
        FakePgServer stored(QStringLiteral("127.0.0.1"));
        // A live second server makes the port and host edits meaningful: a leaked password would
        // arrive here and be recorded.
        FakePgServer elsewhere(QStringLiteral("127.0.0.2"));
        ASSERT_TRUE(SaveConnectionSettings(folder, secrets, serverAt(QStringLiteral("127.0.0.1"), stored.port(), QStringLiteral("stored-pw"))));
        // The case without a key leaves the file as saved and shows that the password does arrive
        // when nothing was edited.
        if (c.key) {
            const QString key = QString::fromLatin1(c.key);
            const QString value = key == QLatin1String("Port")   ? QString::number(elsewhere.port())
                                  : key == QLatin1String("Host") ? QStringLiteral("127.0.0.2")
                                                                 : QStringLiteral("intruder");
            ASSERT_TRUE(folder.system().setText(QStringLiteral("Database"), key, value));
            // The second fake has its own port, so changing the host alone would not reach it.
            if (key == QLatin1String("Host"))
                ASSERT_TRUE(folder.system().setInteger(QStringLiteral("Database"), QStringLiteral("Port"), elsewhere.port()));
        }
        const ConnectionSettings loaded = LoadConnectionSettings(folder, secrets);
        EXPECT_EQ(loaded.password.isEmpty(), c.key != nullptr);
        try {
            Database::open(loaded);
        } catch (const DbError&) {
            // the fakes hang up
        }
        // The condition is true for every edited key, so only the unchanged case expects the
        // password to arrive.
        EXPECT_EQ(stored.stop(), c.otherServer || c.key ? QStringList() : QStringList{QStringLiteral("stored-pw")});
        EXPECT_EQ(elsewhere.stop(), QStringList());
    }
}

TEST(ServerSettings, ASealFromBeforeServerBindingIsBoundAtTheNextStart) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    // Saved first, so that the Password entry can then be replaced by the old seal while the host
    // and port stay in place.
    ASSERT_TRUE(SaveConnectionSettings(folder, secrets, serverAt(QStringLiteral("10.0.0.5"), 5432, QString())));
    // What an older version wrote: sealed without a server named.
    ASSERT_TRUE(folder.system().setText(QStringLiteral("Database"), QStringLiteral("Password"),
                                        legacySeal(folder.filePath(QStringLiteral("secret.key")), "old-pw")));
    // This load also rewrites the entry, which the v2: prefix checked next confirms.
    EXPECT_EQ(LoadConnectionSettings(folder, secrets).password, QStringLiteral("old-pw"));
    EXPECT_TRUE(folder.system().text(QStringLiteral("Database"), QStringLiteral("Password")).startsWith(QStringLiteral("v2:")));
    ASSERT_TRUE(folder.system().setText(QStringLiteral("Database"), QStringLiteral("Host"), QStringLiteral("10.0.0.6")));
    EXPECT_TRUE(LoadConnectionSettings(folder, secrets).password.isEmpty());
}

TEST(ServerSettings, TheWindowNeverShowsTheStoredPassword) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    ASSERT_TRUE(SaveConnectionSettings(folder, secrets, serverAt(QStringLiteral("10.0.0.5"), 5432, QStringLiteral("stored-pw"))));
    test::ScriptedPrompter prompter;
    TFSqlServer window(folder, secrets, prompter);
    int passwordFields = 0;
    // Goes through every line edit, so the password would also be found in a field that shows
    // plain text.
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        EXPECT_NE(edit->text(), QStringLiteral("stored-pw"));
        if (edit->echoMode() == QLineEdit::Password) {
            ++passwordFields;
            EXPECT_TRUE(edit->text().isEmpty());
            EXPECT_FALSE(edit->placeholderText().isEmpty());  // shown as set
        }
    }
    // Without this count the checks inside the branch would pass unnoticed if the window had no
    // password field.
    EXPECT_EQ(passwordFields, 1);
}
