// qarvo-owner: the shop at a glance on the owner's phone, over HTTPS, reading the database only.
#include "data/connection_config.h"
#include "data/failure_log.h"
#include "data/owner_only_files.h"
#include "data/secret_store.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "owner/owner_certificate.h"
#include "owner/owner_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <csignal>
#include <cstdio>

namespace {

using namespace qarvo;

// Lets the signal handler, which takes no context of its own, reach the server in main. It is null
// except while serve() runs and just around it.
OwnerServer* running = nullptr;

void stopOnSignal(int) {
    if (running)
        running->stop();
}

void say(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

}  // namespace

// Exit status 2 means a wrong option value, 1 a database, certificate or listening failure, or a
// serve() that reports failure, and 0 a normal stop. The steps run from cheap checks to the port,
// so nothing is listening until everything before it has worked.
int main(int argc, char** argv) {
    ReadLocalTimeZoneOnce();
    // Comes before the log and certificate are set up, so it is in force for the files they
    // create.
    RestrictNewFilesToOwner();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvo-owner"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The shop's figures for the owner's phone, read-only, over HTTPS."));
    parser.addHelpOption();
    const DatabaseOptions database;
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("HTTPS port (default 8443)."), QStringLiteral("N"),
                                  QStringLiteral("8443"));
    parser.addOptions(database.all() + QList<QCommandLineOption>{listen, port});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    ProgramFolder programFolder(database.programFolder(parser));
    ConfigureFailureLog(programFolder.filePath(QStringLiteral("log")));
    OwnerServerConfig config;
    config.database = database.chosen(parser);
    // Set after the chosen options are copied in, so no command-line choice can turn it off.
    config.database.readOnly = true;
    // Only a literal IP address parses; a host name such as localhost gives a null address and is
    // refused.
    const QHostAddress address(parser.value(listen));
    if (address.isNull()) {
        std::fprintf(stderr, "qarvo-owner: --listen needs an IP address\n");
        return 2;
    }
    config.listenAddress = address.toString();
    bool portOk = false;
    config.port = parser.value(port).toInt(&portOk);
    // "abc" fails through portOk, while 0 and 65536 parse as numbers and fail the range.
    if (!portOk || config.port < 1 || config.port > 65535) {
        std::fprintf(stderr, "qarvo-owner: --port needs a number from 1 to 65535\n");
        return 2;
    }

    // The database must open before anything is served: a wrong file or server is said at once.
    if (config.database.engine == Engine::SQLite && !QFileInfo::exists(config.database.sqliteFile)) {
        std::fprintf(stderr, "qarvo-owner: no database file %s\n", config.database.sqliteFile.toLocal8Bit().constData());
        return 1;
    }
    try {
        // The opened database is not kept; the call is there for the exception it throws when the
        // settings do not work.
        Database::open(config.database);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qarvo-owner: %s\n", e.what());
        return 1;
    }

    const OwnerCertificate certificate = LoadOrMakeCertificate(programFolder, config.listenAddress);
    if (!certificate.result) {
        std::fprintf(stderr, "qarvo-owner: %s\n", certificate.result.message.toLocal8Bit().constData());
        return 1;
    }
    if (certificate.made)
        say(QStringLiteral("已生成自签名证书：") + certificate.certificateFile);
    // Shown on each start, so the owner can compare it with the one the phone's browser shows for
    // a self-signed certificate.
    say(QStringLiteral("证书指纹 SHA-256：") + certificate.fingerprint);

    // The server gets bare pointers while certificate keeps ownership; being declared first, it
    // outlives the server.
    OwnerServer server(config, certificate.certificate.get(), certificate.key.get());
    if (!server.bind()) {
        std::fprintf(stderr, "qarvo-owner: cannot listen on %s port %d\n", config.listenAddress.toLocal8Bit().constData(), config.port);
        return 1;
    }
    QStringList addresses;
    // A wildcard address cannot be typed into a phone, so the machine's own IPv4 addresses are
    // listed instead, loopback included.
    if (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6)) {
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                addresses << a.toString();
    } else {
        addresses << config.listenAddress;
    }
    for (const QString& a : addresses)
        say(QStringLiteral("请在手机浏览器打开：https://%1:%2/").arg(a).arg(server.port()));
    // Output to a pipe or file is buffered, and serve() does not return until the end, so without
    // this the addresses would not appear.
    std::fflush(stdout);

    // Set before the handlers are installed, so an early signal already finds the server.
    running = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    const bool served = server.serve();
    // The handlers stay installed, so the pointer is cleared before the server is destroyed; a
    // late signal then does nothing.
    running = nullptr;
    return served ? 0 : 1;
}
