// The PC/SC reader through the real daemon, its virtual reader and our virtual card
// (tools/pcsc-test-server.sh, tools/virtual-card.py): which reader, which card, the serial, the
// memory card's code and its error counter, a card pulled out part-way. Skipped unless
// QARVO_TEST_PCSC names that setup's folder (and PCSCLITE_CSOCK_NAME its daemon).

#include "members/card_reader.h"
#include "support/server_lock.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <winscard.h>

using namespace qarvo;

namespace {

const QString kVirtualReader = QStringLiteral("Virtual PCD");
const QString kShopCode = QStringLiteral("A1B2C3");
constexpr int kPresenceWaitMs = 5000;

// One line to the virtual card's control socket, its one line back.
QString tellCard(const QString& folder, const QString& line) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/card.sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    QByteArray reply;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const QByteArray request = line.toLatin1() + '\n';
        if (::write(fd, request.constData(), static_cast<size_t>(request.size())) == request.size()) {
            char c = 0;
            while (::read(fd, &c, 1) == 1 && c != '\n')
                reply += c;
        }
    }
    if (fd >= 0)
        ::close(fd);
    return QString::fromLatin1(reply);
}

// Waits until the daemon sees the card in (or out of) the virtual reader.
bool waitForCard(bool present) {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
        return false;
    char names[512];
    DWORD length = sizeof names;
    bool reached = false;
    if (SCardListReaders(context, nullptr, names, &length) == SCARD_S_SUCCESS) {
        SCARD_READERSTATE state{};
        state.szReader = names;  // the first: cards go into the first slot
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kPresenceWaitMs) {
            if (SCardGetStatusChange(context, 200, &state, 1) == SCARD_S_SUCCESS) {
                reached = bool(state.dwEventState & SCARD_STATE_PRESENT) == present;
                if (reached)
                    break;
                state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
            }
        }
    }
    SCardReleaseContext(context);
    return reached;
}

class PcscStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariableIsSet("PCSCLITE_CSOCK_NAME") ? qEnvironmentVariable("QARVO_TEST_PCSC") : QString();
        if (folder_.isEmpty())
            GTEST_SKIP() << "QARVO_TEST_PCSC and PCSCLITE_CSOCK_NAME not set (tools/pcsc-test-server.sh)";
        lock_ = std::make_unique<test::ServerLock>(folder_);
        takeCardOut();
    }
    void TearDown() override {
        if (lock_)
            takeCardOut();
    }

    void takeCardOut() {
        ASSERT_EQ(tellCard(folder_, QStringLiteral("remove")), QStringLiteral("ok"));
        ASSERT_TRUE(waitForCard(false));
    }
    void insert(const QString& card) {
        takeCardOut();
        ASSERT_EQ(tellCard(folder_, card), QStringLiteral("ok")) << card.toStdString();
        ASSERT_TRUE(waitForCard(true)) << card.toStdString();
    }
    // "tries=T commands=..." of the card in the reader.
    QString cardState() { return tellCard(folder_, QStringLiteral("state")); }

    static QString read(CardKind kind, const QString& code = kShopCode, const QString& reader = kVirtualReader) {
        ReaderSettings settings;
        settings.kind = kind;
        settings.backend = ReaderBackend::Pcsc;
        settings.pcscReader = reader;
        return MakePcscCardReader(settings, code)->read().text();
    }

    QString folder_;
    std::unique_ptr<test::ServerLock> lock_;
};

}  // namespace

TEST_F(PcscStackTest, NoReaderNoCardAndTheSerialOfEachKind) {
    EXPECT_EQ(read(CardKind::SerialHex, kShopCode, QStringLiteral("No Such Reader")), QStringLiteral("0"));
    EXPECT_EQ(read(CardKind::SerialHex), QStringLiteral("2"));
    EXPECT_EQ(read(CardKind::Contact), QStringLiteral("2"));

    insert(QStringLiteral("contactless 1A2B3C4D"));
    EXPECT_EQ(read(CardKind::SerialHex), QStringLiteral("11A2B3C4D"));
    EXPECT_EQ(read(CardKind::SerialSigned), QStringLiteral("11295788826"));
    // A contactless card is no memory card: it refuses the card type.
    EXPECT_EQ(read(CardKind::Contact), QStringLiteral("3"));
    insert(QStringLiteral("contactless 00000080"));
    EXPECT_EQ(read(CardKind::SerialSigned), QStringLiteral("1-2147483648"));
    EXPECT_EQ(read(CardKind::SerialUnsigned), QStringLiteral("12147483648"));
    // A memory card has no serial to give.
    insert(QStringLiteral("memory 8001 ") + kShopCode + QStringLiteral(" 3"));
    EXPECT_EQ(read(CardKind::SerialHex), QStringLiteral("3"));
}

TEST_F(PcscStackTest, TheShopsCardGivesItsNumberAndAcceptedCodesRestoreTheTries) {
    insert(QStringLiteral("memory 8001 ") + kShopCode + QStringLiteral(" 3"));
    EXPECT_EQ(read(CardKind::Contact), QStringLiteral("18001"));
    EXPECT_EQ(read(CardKind::Contact, kShopCode.toLower()), QStringLiteral("18001"));
    EXPECT_EQ(cardState(), QStringLiteral("ok tries=3 commands=FFA400000106,FFB1000004,FF20000003A1B2C3,FFB000200F,"
                                          "FFA400000106,FFB1000004,FF20000003A1B2C3,FFB000200F"));
    // Fifteen characters fill the field: no end mark, taken whole.
    insert(QStringLiteral("memory 123456789012345 ") + kShopCode + QStringLiteral(" 2"));
    EXPECT_EQ(read(CardKind::Contact), QStringLiteral("1123456789012345"));
    EXPECT_TRUE(cardState().startsWith(QStringLiteral("ok tries=3 "))) << cardState().toStdString();
}

// Another shop's card counts each refused code down; with one try left the code is not presented
// at all, so no read can lock the card.
TEST_F(PcscStackTest, WrongCodesCountDownButNeverLockTheCard) {
    insert(QStringLiteral("memory 8001 ") + kShopCode + QStringLiteral(" 3"));
    EXPECT_EQ(read(CardKind::Contact, QStringLiteral("FFFFFF")), QStringLiteral("4"));
    EXPECT_TRUE(cardState().startsWith(QStringLiteral("ok tries=2 "))) << cardState().toStdString();
    EXPECT_EQ(read(CardKind::Contact, QStringLiteral("FFFFFF")), QStringLiteral("4"));
    EXPECT_TRUE(cardState().startsWith(QStringLiteral("ok tries=1 "))) << cardState().toStdString();
    for (const QString& code : {QStringLiteral("FFFFFF"), kShopCode, QString()})
        EXPECT_EQ(read(CardKind::Contact, code), QStringLiteral("4")) << code.toStdString();
    const QString state = cardState();
    EXPECT_TRUE(state.startsWith(QStringLiteral("ok tries=1 "))) << state.toStdString();
    EXPECT_EQ(state.count(QStringLiteral("FF20000003")), 2) << state.toStdString();
    // No code configured: nothing is presented even with every try left.
    insert(QStringLiteral("memory 8001 ") + kShopCode + QStringLiteral(" 3"));
    EXPECT_EQ(read(CardKind::Contact, QString()), QStringLiteral("4"));
    EXPECT_EQ(cardState(), QStringLiteral("ok tries=3 commands=FFA400000106,FFB1000004"));
}

TEST_F(PcscStackTest, ACardPulledOutPartWayIsAFailedReadAndThenNoCard) {
    for (int answered : {1, 2, 3}) {  // gone before the counter, before the code, before the memory
        insert(QStringLiteral("memory 8001 ") + kShopCode + QStringLiteral(" 3"));
        ASSERT_EQ(tellCard(folder_, QStringLiteral("vanish-after %1").arg(answered)), QStringLiteral("ok"));
        EXPECT_EQ(read(CardKind::Contact), QStringLiteral("5")) << answered;
        ASSERT_TRUE(waitForCard(false)) << answered;
        EXPECT_EQ(read(CardKind::Contact), QStringLiteral("2")) << answered;
    }
}
