/*
 * Pins the 220-byte datagram in which stations tell one another about rooms and technicians. A
 * StationMessage of sender, network, kind and text is encoded into four fields, each a length byte
 * followed by its room, and decoded again. The first tests compare with bytes laid out by hand;
 * later ones feed overlong, damaged and random input. The remaining tests cover the helpers around
 * the record: address texts, lists between bars, the check of sender and subnet, and the check
 * whether a code survives the trip. The length offsets 4, 25, 67 and 72 recur as literals, so a
 * change of layout has to touch them all.
 */
#include "admin/station_message.h"

#include <QStringEncoder>
#include <gtest/gtest.h>
#include <random>

using namespace qarvo;

namespace {

// Gives the expected GBK bytes independently of the encoder under test. encode() returns a proxy
// that does its work when converted to QByteArray, which happens in the return statement while the
// encoder still exists. Whether GBK is available at all depends on how Qt was built.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// The cast keeps length bytes above 127 positive where char is signed: 200 would otherwise read as
// -56.
int lengthAt(const QByteArray& record, int at) { return static_cast<unsigned char>(record.at(at)); }

// Every byte outside the four fields' used bytes must be zero.
void expectZerosOutside(const QByteArray& record) {
    // A span starts at the length byte and covers it plus the bytes it counts, so a text of 10
    // bytes gives {72, 11}, bytes 72 to 82. The lengths come from the record itself; a wrong
    // length would move the span, which is why the callers check lengths separately.
    const std::pair<int, int> used[] = {{4, 1 + lengthAt(record, 4)},
                                        {25, 1 + lengthAt(record, 25)},
                                        {67, 1 + lengthAt(record, 67)},
                                        {72, 1 + lengthAt(record, 72)}};
    // Covers the unused room inside a field as well as the gaps between fields: with the kind
    // "01", bytes 70 and 71 have to be zero.
    for (int i = 0; i < record.size(); ++i) {
        bool inside = false;
        for (const auto& [at, size] : used)
            inside = inside || (i >= at && i < at + size);
        if (!inside)
            EXPECT_EQ(record.at(i), '\0') << "byte " << i;
    }
}

}  // namespace

// The expected record is built from offsets and not through the decoder, so a mistake made alike
// in encoding and decoding still shows.
TEST(StationMessage, LayoutByteForByte) {
    const QByteArray record =
        EncodeStationMessage({QStringLiteral("192.168.1.23"), QStringLiteral("192.168.0.255"), QStringLiteral("01"),
                              QStringLiteral("|101||102|")});
    QByteArray expected(220, '\0');
    // Writes the length byte, then overwrites exactly as many bytes as it puts in, so the array
    // stays at 220. For "01" at 67, byte 67 becomes 2 and bytes 68 and 69 hold the digits.
    auto put = [&expected](int at, const QByteArray& bytes) {
        expected[at] = static_cast<char>(bytes.size());
        expected.replace(at + 1, bytes.size(), bytes);
    };
    put(4, "192.168.1.23");
    put(25, "192.168.0.255");
    put(67, "01");
    put(72, "|101||102|");
    EXPECT_EQ(record.size(), 220);
    EXPECT_EQ(record.toHex(), expected.toHex());
}

// The length byte counts encoded bytes, not characters: 张三|001| has 7 characters but 9 bytes,
// because the two Chinese ones take two bytes each.
TEST(StationMessage, TextIsGbkWithItsByteCount) {
    const QByteArray record = EncodeStationMessage({"10.0.0.5", "10.0.0.0.255", "02", QStringLiteral("张三|001|")});
    const QByteArray text = gbk(QStringLiteral("张三|001|"));
    // Proves the helper and the encoding of this source first; otherwise a wrong expectation could
    // be blamed on the record.
    ASSERT_EQ(text.left(4).toHex(), QByteArray("d5c5c8fd"));
    EXPECT_EQ(lengthAt(record, 72), text.size());
    EXPECT_EQ(record.mid(73, text.size()), text);
    expectZerosOutside(record);
}

TEST(StationMessage, FieldsAreCutToTheirRoomWithoutSplittingACharacter) {
    struct Case { QString text; int expectedBytes; QString expectedText; };
    const QString chinese30 = QString(30, QChar(0x623F));  // 房 x 30
    // The third case is the critical one: "1" takes one byte and 24 characters take 48, which
    // makes 49. The next character would need two bytes where one is left, so it is dropped whole
    // and the last byte of the field stays zero. The fourth case fits exactly and must lose
    // nothing.
    const Case cases[] = {
        {QString(60, QLatin1Char('x')), 50, QString(50, QLatin1Char('x'))},
        {chinese30, 50, QString(25, QChar(0x623F))},                              // 25 double-byte characters
        {QStringLiteral("1") + chinese30, 49, QStringLiteral("1") + QString(24, QChar(0x623F))},  // no half character
        {QString(50, QLatin1Char('y')), 50, QString(50, QLatin1Char('y'))},
        {QString(), 0, QString()},
    };
    for (const Case& c : cases) {
        const QByteArray record = EncodeStationMessage({"127.0.0.1", "127.0.0.0.255", "01", c.text});
        EXPECT_EQ(lengthAt(record, 72), c.expectedBytes) << c.text.toStdString();
        expectZerosOutside(record);
        // Decoding shows that the cut left whole characters, which the byte count alone can't
        // prove.
        const auto decoded = DecodeStationMessage(record);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->text, c.expectedText);
    }
    // Address and kind fields are cut to 20 and 4 bytes.
    const QByteArray record = EncodeStationMessage({QString(30, QLatin1Char('1')), QString(25, QLatin1Char('2')),
                                                    QStringLiteral("100600"), QString()});
    // 30 and 25 digits both end at 20 bytes. The kind "100600" was chosen because its first four
    // characters spell an accepted kind, so the cut record can still be decoded below.
    EXPECT_EQ(lengthAt(record, 4), 20);
    EXPECT_EQ(lengthAt(record, 25), 20);
    EXPECT_EQ(lengthAt(record, 67), 4);
    EXPECT_EQ(DecodeStationMessage(record)->kind, QStringLiteral("1006"));
    expectZerosOutside(record);
}

// The encoder cuts the list by bytes without regard to entries; leaving out a torn entry is the
// work of SplitMarked on the receiving side.
TEST(StationMessage, ALongRoomListArrivesWithOnlyItsCompleteRooms) {
    QStringList rooms;
    // Rooms 100 to 111 take five bytes each with their bars, 60 in all, so the 50-byte field ends
    // exactly after the tenth.
    for (int i = 0; i < 12; ++i)
        rooms << QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0'));  // three-digit codes
    auto decoded = DecodeStationMessage(EncodeStationMessage({"127.0.0.2", "", "01", JoinMarked(rooms)}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(SplitMarked(decoded->text), rooms.mid(0, 10));

    // Codes 1000 to 1008 take six bytes each. Eight fill 48 bytes, and the cut leaves "|1" of the
    // ninth, which must not be read as a room called 1.
    QStringList longCodes;
    for (int i = 0; i < 9; ++i)
        longCodes << QStringLiteral("10%1").arg(i, 2, 10, QLatin1Char('0'));  // four-digit codes: 54 characters
    decoded = DecodeStationMessage(EncodeStationMessage({"127.0.0.2", "", "01", JoinMarked(longCodes)}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text.size(), 50);
    EXPECT_EQ(SplitMarked(decoded->text), longCodes.mid(0, 8));  // the ninth lost its closing mark
}

TEST(StationMessage, DecodeRoundTripsAndRefusesWrongSizesAndKinds) {
    for (const QString kind : {QStringLiteral("1006"), QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")}) {
        // The text has a closing bar but no opening one: it must come back as sent, because the
        // record carries text and doesn't tidy lists.
        const StationMessage sent{"192.168.1.23", "192.168.0.255", kind, QStringLiteral("A01|")};
        const auto got = DecodeStationMessage(EncodeStationMessage(sent));
        ASSERT_TRUE(got) << kind.toStdString();
        EXPECT_EQ(got->sender, sent.sender);
        EXPECT_EQ(got->network, sent.network);
        EXPECT_EQ(got->kind, sent.kind);
        EXPECT_EQ(got->text, sent.text);
    }
    // One byte short, one byte long and empty are all refused, so the size has to be exactly 220.
    // Adding '\0' as a char appends a real zero byte.
    const QByteArray good = EncodeStationMessage({"1.2.3.4", "", "01", "|1|"});
    EXPECT_FALSE(DecodeStationMessage(good.left(219)));
    EXPECT_FALSE(DecodeStationMessage(good + '\0'));
    EXPECT_FALSE(DecodeStationMessage(QByteArray()));
    // The kind must match in full, so "1" and "0" don't pass for "01" and "00". The last entry is
    // written in full-width digits, which take two bytes each in GBK and fill the four-byte field
    // without matching.
    for (const char* kind : {"03", "1", "", "0", "1007", "０１"})
        EXPECT_FALSE(DecodeStationMessage(EncodeStationMessage({"1.2.3.4", "", QString::fromUtf8(kind), ""}))) << kind;
}

// An overlong length byte is no reason to refuse a record: it is limited to the room of its field,
// and what follows is left unread.
TEST(StationMessage, LengthBytesAreClampedAndTrailingBytesIgnored) {
    QByteArray record = EncodeStationMessage({"1.2.3.4", "", "01", QString(50, QLatin1Char('z'))});
    // 255 is limited to 50, so the text ends at byte 122. The 'Q' at 123 would turn up as a 51st
    // character if the limit failed.
    record[72] = static_cast<char>(255);       // text length past its field
    record[123] = 'Q';                          // the reserved byte right after it
    // 200 is limited to 4, so the whole kind field counts and has to hold a four-character kind to
    // be accepted.
    record[67] = static_cast<char>(200);        // kind length past its field ...
    record.replace(68, 4, "1006");              // ... but the field itself holds a kind
    auto decoded = DecodeStationMessage(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, QStringLiteral("1006"));
    EXPECT_EQ(decoded->text, QString(50, QLatin1Char('z')));

    record = EncodeStationMessage({"1.2.3.4", "", "01", ""});
    record.replace(70, 2, "XY");                // after the kind's two characters: not significant
    decoded = DecodeStationMessage(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, QStringLiteral("01"));
}

TEST(StationMessage, RandomAndDamagedDatagramsAreIgnoredUnlessValid) {
    // The fixed seed repeats the same datagrams on the next run of the same build, so a reported
    // round number can be looked into.
    std::mt19937 random(20240305);
    auto byte = [&random] { return static_cast<char>(random() & 0xFF); };
    // Restates the acceptance rule apart from the decoder: limit the length to 4, then compare.
    // Without the unsigned cast, a length byte of 200 would be negative and std::min would pick
    // it.
    auto kindIsValid = [](const QByteArray& d) {
        const int length = std::min(static_cast<int>(static_cast<unsigned char>(d.at(67))), 4);
        const QByteArray kind = d.mid(68, length);
        return kind == "1006" || kind == "00" || kind == "01" || kind == "02";
    };
    const QByteArray valid = EncodeStationMessage({"192.168.1.23", "192.168.0.255", "00", QStringLiteral("|房101|")});
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray d;
        // Each way of making a datagram gets 1000 of the 4000 rounds.
        switch (round % 4) {
        case 0:  // random bytes of random length
            d.resize(static_cast<int>(random() % 300));
            for (char& c : d) c = byte();
            break;
        case 1:  // random bytes of the right length
            d.resize(220);
            for (char& c : d) c = byte();
            break;
        case 2:  // a valid record truncated or extended
            // left() yields 0 to 219 bytes and the extension adds 1 to 40, so no datagram from
            // this branch has the right size.
            d = valid.left(static_cast<int>(random() % 220));
            if (random() % 2) d = valid + QByteArray(static_cast<int>(1 + random() % 40), byte());
            break;
        default:  // a valid record with some bytes damaged
            d = valid;
            // Damages one to eight bytes. Hits on the sender or the text leave the record
            // acceptable; those on bytes 67 to 69, the length and digits of "00", usually don't.
            for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i)
                d[static_cast<int>(random() % 220)] = byte();
            break;
        }
        const auto decoded = DecodeStationMessage(d);
        // The size test has to come first: it stops the evaluation before byte 67 of a shorter
        // array is read.
        const bool shouldDecode = d.size() == 220 && kindIsValid(d);
        EXPECT_EQ(decoded.has_value(), shouldDecode) << "round " << round;
        if (decoded) {
            ++accepted;
            // Even text decoded from damaged bytes stays within the room of its field.
            EXPECT_LE(decoded->sender.size(), 20);
            EXPECT_LE(decoded->text.size(), 50);
        }
    }
    // Shows that the accepting branch was exercised and the rounds did not consist of refusals
    // alone.
    EXPECT_GT(accepted, 100);  // the damaged valid records mostly survive
}

TEST(StationMessage, BroadcastAndNetworkTexts) {
    struct Case { const char* address; const char* broadcast; const char* network; };
    // The two texts treat incomplete addresses differently. The broadcast address is empty unless
    // there are four parts. The network text keeps what stands up to the second dot and adds
    // "0.255"; "1.2" has no second dot, so the parts run together as "1.20.255".
    const Case cases[] = {
        {"192.168.1.23", "192.168.1.255", "192.168.0.255"},
        {"127.0.0.1", "127.0.0.255", "127.0.0.255"},
        {"10.1.2.3", "10.1.2.255", "10.1.0.255"},
        {"172.16.5.4", "172.16.5.255", "172.16.0.255"},
        {"", "", "0.255"},
        {"1.2", "", "1.20.255"},
        {"host", "", "host0.255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BroadcastAddressFor(QString::fromLatin1(c.address)), QString::fromLatin1(c.broadcast)) << c.address;
        EXPECT_EQ(NetworkTextFor(QString::fromLatin1(c.address)), QString::fromLatin1(c.network)) << c.address;
    }
}

TEST(StationMessage, MarkedLists) {
    EXPECT_EQ(JoinMarked({"101", "102"}), QStringLiteral("|101||102|"));
    EXPECT_EQ(JoinMarked({}), QString());
    struct Case { const char* list; QStringList entries; };
    // An entry counts only with a bar on both sides. In "101||102|" the first code lacks its
    // opening bar and is dropped, and in "|101||" the last bar opens an entry that never closes.
    // Two bars with nothing between them give no empty entry.
    const Case cases[] = {
        {"|101||102|", {"101", "102"}},
        {"|101||10", {"101"}},
        {"|101||", {"101"}},
        {"101||102|", {"102"}},
        {"|A01|", {"A01"}},
        {"", {}},
        {"|", {}},
        {"||", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitMarked(QString::fromLatin1(c.list)), c.entries) << c.list;
}

// Two conditions must hold: the address the datagram came from equals the sender named inside, and
// it shares our network under the netmask.
TEST(StationMessage, DatagramsAreAcceptedOnlyFromTheirNamedSenderOnOurSubnet) {
    struct Case { const char* source; const char* sender; const char* own; const char* netmask; bool accepted; };
    const Case cases[] = {
        {"127.0.0.3", "127.0.0.3", "127.0.0.2", "255.255.255.0", true},
        {"::ffff:127.0.0.3", "127.0.0.3", "127.0.0.2", "255.255.255.0", true},   // IPv4 on a dual-stack socket
        {"127.0.0.2", "127.0.0.2", "127.0.0.2", "255.255.255.0", true},          // our own; filtered later by kind
        {"127.0.0.3", "127.0.0.4", "127.0.0.2", "255.255.255.0", false},         // names someone else
        {"127.0.0.3", "127.0.0.03", "127.0.0.2", "255.255.255.0", false},
        {"127.0.0.3", "", "127.0.0.2", "255.255.255.0", false},
        {"127.0.1.3", "127.0.1.3", "127.0.0.2", "255.255.255.0", false},         // another /24
        {"192.168.2.7", "192.168.2.7", "192.168.1.23", "255.255.0.0", true},     // one /16 network
        {"10.0.0.1", "10.0.0.1", "192.168.1.23", "255.255.0.0", false},
        {"::1", "::1", "127.0.0.2", "255.255.255.0", false},
        {"127.0.0.3", "127.0.0.3", "", "255.255.255.0", false},                  // own address unknown
    };
    for (const Case& c : cases) {
        const StationMessage message{QString::fromLatin1(c.sender), {}, kRoomsChanged, QStringLiteral("|101|")};
        EXPECT_EQ(AcceptStationDatagram(QHostAddress(QString::fromLatin1(c.source)), message,
                                        QHostAddress(QString::fromLatin1(c.own)), QHostAddress(QString::fromLatin1(c.netmask))),
                  c.accepted)
            << c.source << " says " << c.sender;
    }
}

// A code travels if it holds no bar, survives GBK unchanged and fits the text field with its two
// bars.
TEST(StationMessage, OnlyCodesThatArriveUnchangedTravel) {
    struct Case { QString code; bool travels; };
    // 48 bytes plus two bars make exactly 50. 24 Chinese characters also take 48, so one more "x"
    // makes 51 and the closing bar would be cut off.
    const Case cases[] = {
        {QStringLiteral("101"), true},
        {QStringLiteral("房A01"), true},
        {QString(48, QLatin1Char('x')), true},        // with both marks exactly the 50-byte field
        {QString(49, QLatin1Char('x')), false},
        {QString(24, QChar(0x623F)), true},           // 48 GBK bytes
        {QString(24, QChar(0x623F)) + QLatin1Char('x'), false},
        {QStringLiteral("A|B"), false},               // would split into two entries
        {QStringLiteral("A") + QString::fromUtf8("\xF0\x9F\x98\x80"), false},  // GBK has no emoji: "A?"
        {QStringLiteral("A") + QChar(0xD800), false},  // a lone surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StationCodeTravels(c.code), c.travels) << c.code.toStdString();
        if (c.travels) {  // and it really does: the marked entry comes back as it went
            const auto got = DecodeStationMessage(EncodeStationMessage({"127.0.0.2", "", "01", JoinMarked({c.code})}));
            ASSERT_TRUE(got);
            EXPECT_EQ(SplitMarked(got->text), QStringList{c.code});
        }
    }
}
