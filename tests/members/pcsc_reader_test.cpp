// The PC/SC reader: its status table over pcsc-lite's own return codes, the serial answer, the
// choice of reader, and a read on a machine without the daemon.
#include "members/card_reader.h"
#include "support/byte_list.h"

#include <QFile>
#include <gtest/gtest.h>
#include <winscard.h>

using namespace qarvo;
using test::Bytes;

// One status character stands for many return codes: 0 when the service or reader cannot be
// reached, 2 when there is no card, 3 when the card does not answer properly and 5 when another
// program holds it.
TEST(PcscReader, EachFailedCallGivesTheStatusOfItsMeaning) {
    struct Case { PcscStep step; LONG code; char status; };
    const Case cases[] = {
        {PcscStep::Context, SCARD_E_NO_SERVICE, '0'},
        {PcscStep::Readers, SCARD_E_NO_READERS_AVAILABLE, '0'},
        {PcscStep::Presence, SCARD_E_TIMEOUT, '2'},
        {PcscStep::Presence, SCARD_E_UNKNOWN_READER, '0'},
        {PcscStep::Connect, SCARD_E_NO_SMARTCARD, '2'},
        {PcscStep::Connect, SCARD_W_REMOVED_CARD, '2'},
        {PcscStep::Connect, SCARD_W_UNRESPONSIVE_CARD, '3'},
        {PcscStep::Connect, SCARD_E_PROTO_MISMATCH, '3'},
        {PcscStep::Connect, SCARD_E_READER_UNAVAILABLE, '0'},
        {PcscStep::Connect, SCARD_E_SHARING_VIOLATION, '5'},
        {PcscStep::Transmit, SCARD_W_REMOVED_CARD, '2'},
        {PcscStep::Transmit, SCARD_E_NOT_TRANSACTED, '3'},
    };
    // The step is printed before std::hex takes effect, so it appears in decimal and the return
    // code in hexadecimal.
    for (const Case& c : cases)
        EXPECT_EQ(PcscFailureStatus(c.step, c.code), c.status) << int(c.step) << " " << std::hex << c.code;

    // The bits can be combined: a card in use still counts as present, while a mute one gives 3
    // even though the present bit is set.
    struct State { DWORD bits; char status; };
    const State states[] = {
        {SCARD_STATE_PRESENT, '1'},
        {SCARD_STATE_PRESENT | SCARD_STATE_INUSE, '1'},
        {SCARD_STATE_EMPTY, '2'},
        {SCARD_STATE_PRESENT | SCARD_STATE_MUTE, '3'},
        {SCARD_STATE_UNKNOWN, '0'},
        {SCARD_STATE_UNAVAILABLE, '0'},
    };
    for (const State& s : states)
        EXPECT_EQ(PcscPresenceStatus(s.bits), s.status) << std::hex << s.bits;
}

// The text is a status character followed by the number. An answer counts when it ends in 90 00
// and carries a four-byte serial; the others give a bare 3.
TEST(PcscReader, TheSerialAnswerGivesTheNumberOfTheReaderKind) {
    struct Case { CardKind kind; QByteArray answer; const char* text; };
    // In hexadecimal the bytes keep their order, 1A2B3C4D. As a number the lowest byte comes
    // first: 0x4D3C2B1A is 1295788826. Likewise 00 00 00 80 is 0x80000000, which is 2147483648
    // unsigned and -2147483648 signed.
    const QByteArray k1 = Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0x90, 0x00});
    const Case cases[] = {
        {CardKind::SerialHex, k1, "11A2B3C4D"},
        {CardKind::SerialSigned, k1, "11295788826"},
        {CardKind::SerialUnsigned, Bytes({0x00, 0x00, 0x00, 0x80, 0x90, 0x00}), "12147483648"},
        {CardKind::SerialSigned, Bytes({0x00, 0x00, 0x00, 0x80, 0x90, 0x00}), "1-2147483648"},
        {CardKind::SerialHex, Bytes({0x6A, 0x81}), "3"},                          // command not supported
        {CardKind::SerialHex, Bytes({0x1A, 0x2B, 0x63, 0x00}), "3"},              // failed with data
        {CardKind::SerialHex, Bytes({0x90, 0x00}), "3"},                          // no serial
        {CardKind::SerialUnsigned, Bytes({0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x90, 0x00}), "3"},  // 7-byte serial
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcscSerialAnswer(c.kind, c.answer).text(), QString::fromLatin1(c.text)) << c.text;
}

TEST(PcscReader, TheNamedReaderOrTheFirst) {
    // The names are separated by zero bytes and an empty name ends the list. The length is passed
    // because the constructor would otherwise stop at the first zero byte.
    const QStringList readers = PcscReaderNames(QByteArray("ACS ACR122U 00 00\0Virtual PCD 00 00\0\0", 38));
    ASSERT_EQ(readers, (QStringList{QStringLiteral("ACS ACR122U 00 00"), QStringLiteral("Virtual PCD 00 00")}));
    EXPECT_EQ(ChoosePcscReader(readers, QString()), readers[0]);
    // Part of a reader's name is enough to choose it.
    EXPECT_EQ(ChoosePcscReader(readers, QStringLiteral("Virtual PCD")), readers[1]);
    EXPECT_EQ(ChoosePcscReader(readers, QStringLiteral("Virtual PCD 00 00")), readers[1]);
    // A name that matches no reader gives nothing; it does not fall back to the first one.
    EXPECT_EQ(ChoosePcscReader(readers, QStringLiteral("Other")), std::nullopt);
    EXPECT_EQ(ChoosePcscReader({}, QString()), std::nullopt);
}

// Without the daemon a read says that the reader cannot be opened.
TEST(PcscReader, WithoutTheDaemonTheReaderCannotBeOpened) {
    // The environment variable takes precedence over the usual socket path. If the socket exists
    // the test is skipped, since the read could then give another status.
    const QString daemon = qEnvironmentVariable("PCSCLITE_CSOCK_NAME", QStringLiteral("/run/pcscd/pcscd.comm"));
    if (QFile::exists(daemon))
        GTEST_SKIP() << "pcscd is running here";
    ReaderSettings settings;
    settings.kind = CardKind::SerialHex;
    settings.backend = ReaderBackend::Pcsc;
    EXPECT_EQ(MakePcscCardReader(settings, QString())->read().text(), QStringLiteral("0"));
}
