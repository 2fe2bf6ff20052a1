/*
 * Checks the way from a card's bytes to the member number, and the settings that choose the
 * reader. A read yields one text, a status digit followed by the number when the digit is 1, and
 * InterpretCardRead turns it into a number or a message. The file reader stands in for a device:
 * its card is a small text file, which also carries the count of tries left from one read to the
 * next.
 */
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "members/card_reader.h"
#include "support/byte_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;
using test::Bytes;

namespace {

// Replaces the whole content, and the file is closed on return, so a reader sees the new card at
// once. A failed open ends only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The leading 1 is the status, not part of the number. Hex keeps the order of the bytes, while the
// decimal kinds take the first byte as the lowest: 1A 2B 3C 4D is 0x4D3C2B1A, or 1295788826. They
// need exactly four bytes, so three or five give status 3, and hex gives it for no bytes at all. A
// contact card's number ends before its zero bytes and is cut to 15 characters.
TEST(CardNumber, FromTheDeviceBytesOfEachKind) {
    struct Case { CardKind kind; QByteArray bytes; const char* text; };
    const Case cases[] = {
        {CardKind::SerialHex, Bytes({0x1A, 0x2B, 0x3C, 0x4D}), "11A2B3C4D"},       // K1
        {CardKind::SerialSigned, Bytes({0x1A, 0x2B, 0x3C, 0x4D}), "11295788826"},
        {CardKind::SerialUnsigned, Bytes({0x1A, 0x2B, 0x3C, 0x4D}), "11295788826"},
        {CardKind::SerialSigned, Bytes({0x00, 0x00, 0x00, 0x80}), "1-2147483648"},  // K2
        {CardKind::SerialUnsigned, Bytes({0x00, 0x00, 0x00, 0x80}), "12147483648"},
        {CardKind::SerialHex, Bytes({0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}), "104A1B2C3D4E5F6"},
        {CardKind::SerialSigned, Bytes({0x1A, 0x2B, 0x3C}), "3"},
        {CardKind::SerialUnsigned, Bytes({0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "3"},
        {CardKind::SerialHex, QByteArray(), "3"},
        {CardKind::Contact, QByteArray("8001\0\0\0\0\0\0\0\0\0\0\0", 15), "18001"},
        {CardKind::Contact, QByteArray("123456789012345"), "1123456789012345"},
        {CardKind::Contact, QByteArray("1234567890123456789"), "1123456789012345"},
        {CardKind::None, Bytes({0x1A}), "6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardNumberFromBytes(c.kind, c.bytes).text(), QString::fromLatin1(c.text)) << c.text;
}

// Spaces around the text are dropped before the status is split off, so " 18001 " gives 8001. An
// empty text is treated like status 6.
TEST(CardNumber, EveryStatusGivesItsMessage) {
    struct Case { const char* read; bool ok; const char* shown; };
    const Case cases[] = {
        {" 18001 ", true, "8001"},
        {"0", false, "初始化串口失败"},
        {"2", false, "请插入IC卡"},
        {"3", false, "该卡不是读卡器对应的芯片"},
        {"4", false, "非本店发行的卡"},
        {"5", false, "读卡出错"},
        {"6", false, "未知错误"},
        {"", false, "未知错误"},
    };
    for (const Case& c : cases) {
        const CardReadResult r = InterpretCardRead(QString::fromLatin1(c.read));
        EXPECT_EQ(r.result.ok, c.ok) << c.read;
        EXPECT_EQ(c.ok ? r.number : r.result.message, QString::fromUtf8(c.shown)) << c.read;
    }
    EXPECT_EQ(NoCardReader().read().text(), QStringLiteral("6"));
}

TEST(FileCardReader, ReadsSerialsAndReportsMissingOrDamagedCards) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.txt"));
    // Created before the file exists and used for all the serial reads below, so the file must be
    // opened anew at each read.
    FileCardReader reader(path, CardKind::SerialUnsigned, QString());
    EXPECT_EQ(reader.read().text(), QStringLiteral("2"));  // no card on the reader
    // The file lists the bytes in device order, so 00 00 00 80 is 0x80000000, which is 2147483648
    // after the status digit.
    writeFile(path, "serial=00000080\n");
    EXPECT_EQ(reader.read().text(), QStringLiteral("12147483648"));
    writeFile(path, "this is no card\n");
    EXPECT_EQ(reader.read().text(), QStringLiteral("5"));
    // The kind is decided before the content: the same damaged file that gave 5 gives 6 when no
    // kind is set.
    EXPECT_EQ(FileCardReader(path, CardKind::None, QString()).read().text(), QStringLiteral("6"));
}

TEST(FileCardReader, AContactCardIsReadOnlyWithTheShopsCodeAndNeverLocked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.txt"));
    writeFile(path, "memory=8001\ncode=A1B2C3\ntries=3\n");
    // The code is given here in small letters and stored in capitals, so the comparison must
    // ignore case.
    EXPECT_EQ(FileCardReader(path, CardKind::Contact, QStringLiteral("a1b2c3")).read().text(), QStringLiteral("18001"));

    FileCardReader wrong(path, CardKind::Contact, QStringLiteral("000000"));
    // A wrong code costs a try, and the new count is written back to the file. The reader stops
    // presenting codes at one try left, because the next refusal would bring the count to zero.
    EXPECT_EQ(wrong.read().text(), QStringLiteral("4"));  // 3 tries: presented, refused, 2 left
    EXPECT_TRUE(readFile(path).contains("tries=2"));
    EXPECT_EQ(wrong.read().text(), QStringLiteral("4"));  // 2 left: presented, refused, 1 left
    EXPECT_TRUE(readFile(path).contains("tries=1"));
    EXPECT_EQ(wrong.read().text(), QStringLiteral("4"));  // 1 left: not presented at all
    EXPECT_TRUE(readFile(path).contains("tries=1"));
    // With one try left even the right code is not risked.
    EXPECT_EQ(FileCardReader(path, CardKind::Contact, QStringLiteral("A1B2C3")).read().text(), QStringLiteral("4"));

    // Two tries are the fewest at which a code is still presented.
    writeFile(path, "memory=8001\ncode=A1B2C3\ntries=2\n");
    EXPECT_EQ(FileCardReader(path, CardKind::Contact, QStringLiteral("A1B2C3")).read().text(), QStringLiteral("18001"));
    EXPECT_TRUE(readFile(path).contains("tries=3"));  // an accepted code resets the counter
}

TEST(ReaderSettings, TheSecurityCodeIsSealedAndTheBaudMustBeANumber) {
    QTemporaryDir dir;
    SettingsFile system(dir.filePath(QStringLiteral("System.ini")));
    const SecretStore secrets(dir.filePath(QStringLiteral("secret.key")));
    // Nothing has been saved yet, so these are the defaults.
    ReaderSettings settings = ReadReaderSettings(system);
    EXPECT_EQ(settings.kind, CardKind::None);
    EXPECT_EQ(settings.baud, 9600);
    EXPECT_EQ(DefaultBaudForPort(8), 115200);
    EXPECT_EQ(DefaultBaudForPort(3), 9600);

    settings.kind = CardKind::Contact;
    settings.backend = ReaderBackend::File;
    settings.cardFile = dir.filePath(QStringLiteral("card.txt"));
    // The baud is passed as typed text, here with two letters O in place of zeros, and is checked
    // apart from the number held in the settings.
    EXPECT_EQ(SaveReaderSettings(system, secrets, settings, QStringLiteral("96OO"), QString()).message,
              QStringLiteral("请设置正确的波特率！"));
    // Refused for its length: five characters, where the six of the next call are accepted.
    EXPECT_FALSE(SaveReaderSettings(system, secrets, settings, QStringLiteral("9600"), QStringLiteral("12345")).ok);
    ASSERT_TRUE(SaveReaderSettings(system, secrets, settings, QStringLiteral("19200"), QStringLiteral("a1b2c3")).ok);
    // The content is put in capitals first, so the code would be found in either case.
    EXPECT_FALSE(readFile(system.path()).toUpper().contains("A1B2C3"));  // never kept in clear

    const ReaderSettings saved = ReadReaderSettings(system);
    EXPECT_EQ(saved.kind, CardKind::Contact);
    EXPECT_EQ(saved.baud, 19200);
    EXPECT_EQ(secrets.open(saved.sealedCode).value_or(QString()), QStringLiteral("A1B2C3"));
    writeFile(saved.cardFile, "memory=8001\ncode=A1B2C3\ntries=3\n");
    // Runs the whole chain from saved settings: the kind, the file backend, the card's path and
    // the opened code all have to be right for this number to appear.
    EXPECT_EQ(MakeCardReader(saved, secrets)->read().text(), QStringLiteral("18001"));
    // Saving again without a new code keeps the sealed one.
    ASSERT_TRUE(SaveReaderSettings(system, secrets, saved, QStringLiteral("9600"), QString()).ok);
    EXPECT_EQ(MakeCardReader(ReadReaderSettings(system), secrets)->read().text(), QStringLiteral("18001"));
}
