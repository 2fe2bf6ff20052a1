// Fuzz loops over station messages: whatever arrives on port 7770 is decoded and acted on without
// a crash, a hang or an exception, and whatever text is sent leaves as one whole GBK record.
#include "admin/station_link.h"
#include "admin/station_message.h"
#include "support/fuzz_input.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace qarvo;
using namespace qarvo::test;

namespace {

constexpr int kDecodeInputs = 100000;
constexpr int kEncodeInputs = 20000;
constexpr int kReceiveInputs = 30000;

const QStringList kKinds = {kLoginCheck, kRoomsBusy, kRoomsChanged, kTechniciansChanged};

QByteArray validRecord(FuzzInput& input) {
    return EncodeStationMessage({QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.255"), kKinds.at(input.below(4)),
                                 input.chance(50) ? QStringLiteral("|101||房102||A3|") : input.text(60)});
}

// Half random records, half damaged valid ones; now and then of the wrong size.
QByteArray datagram(FuzzInput& input) {
    // Reading chance as a percentage, about 5 of 100 datagrams come from here, 38 are random bytes
    // of the right size (40 percent of the remaining 95) and 57 are altered valid records.
    if (input.chance(5))
        return input.bytes(300);
    if (input.chance(40)) {
        QByteArray d = input.bytes(0);
        d.resize(kStationMessageSize);
        for (char& c : d)
            c = input.chance(30) ? input.interestingByte() : static_cast<char>(input.below(256));
        return d;
    }
    return input.mutated(validRecord(input), !input.chance(5));
}

}  // namespace

TEST(StationMessageFuzz, DecodingAnyDatagramGivesAKnownKindAndFieldsWithinTheirRoom) {
    FuzzInput input(7770);
    int decoded = 0;
    for (int i = 0; i < kDecodeInputs; ++i) {
        const QByteArray d = datagram(input);
        const std::optional<StationMessage> message = DecodeStationMessage(d);
        if (!message)
            continue;
        ++decoded;
        ASSERT_EQ(d.size(), kStationMessageSize);
        ASSERT_TRUE(kKinds.contains(message->kind)) << i;
        ASSERT_LE(message->sender.size(), 20) << i;
        ASSERT_LE(message->network.size(), 20) << i;
        ASSERT_LE(message->text.size(), 50) << i;
        // What a receiver may pass on again goes back into a record of the same kind.
        const std::optional<StationMessage> again = DecodeStationMessage(EncodeStationMessage(*message));
        ASSERT_TRUE(again.has_value()) << i;
        ASSERT_EQ(again->kind, message->kind) << i;
    }
    EXPECT_GT(decoded, kDecodeInputs / 10);  // the loop reaches past the kind check
}

TEST(StationMessageFuzz, AnyTextIsSentAsWholeGbkCharactersWithinItsField) {
    FuzzInput input(2026);
    // Stateless makes each decode call stand alone, so half a character at the end of one record
    // cannot be completed by the first bytes of the next.
    QStringDecoder strict("GBK", QStringDecoder::Flag::Stateless);
    for (int i = 0; i < kEncodeInputs; ++i) {
        const QString text = input.text(input.chance(10) ? 10000 : 80);
        const QByteArray record = EncodeStationMessage({QStringLiteral("127.0.0.3"), {}, kRoomsChanged, text});
        ASSERT_EQ(record.size(), kStationMessageSize);
        // Byte 72 holds the text length and the text follows from byte 73. Without the cast a
        // length above 127 could turn negative where char is signed, and would pass the limit of
        // 50.
        const int length = static_cast<unsigned char>(record.at(72));
        ASSERT_LE(length, 50) << i;
        // Of 26 two-byte characters only 25 fit, giving length 50; one ASCII letter before them
        // leaves room for 24, giving 49 rather than half a character.
        const QString sent = strict.decode(record.mid(73, length));
        ASSERT_FALSE(strict.hasError()) << "a character split at the end of the text field, input " << i;
        ASSERT_FALSE(sent.contains(QChar::ReplacementCharacter)) << i;
        ASSERT_TRUE(DecodeStationMessage(record).has_value()) << i;
    }
}

TEST(StationMessageFuzz, AWorkstationActsOnAnyDatagramWithoutFailing) {
    StationLinkConfig config;
    config.ownAddress = QStringLiteral("127.0.0.2");
    config.port = 47821;
    config.destinations = {QHostAddress(QStringLiteral("127.0.0.2"))};  // a login answer stays on loopback
    // The test never runs an event loop, so a rebuild put off by a timer would not reach the
    // counter; with 0 each one is signalled at once.
    config.rebuildIntervalMs = 0;
    StationLink link(config);
    link.setOperatorSource([] { return QStringLiteral("101"); });
    int signals = 0;
    QObject::connect(&link, &StationLink::roomsBusy, [&](const QStringList&) { ++signals; });
    QObject::connect(&link, &StationLink::roomsChanged, [&](const QStringList& rooms) {
        ++signals;
        // The list |101||房102||A3| has to arrive as 101, 房102 and A3, with no empty piece from the
        // doubled bars and no bar left inside. A failed ASSERT leaves only this lambda, not the
        // loop that feeds the link.
        for (const QString& room : rooms)
            ASSERT_FALSE(room.isEmpty() || room.contains(QLatin1Char('|')));
    });
    QObject::connect(&link, &StationLink::techniciansChanged, [&](const QStringList&) { ++signals; });
    FuzzInput input(101);
    const QHostAddress other(QStringLiteral("127.0.0.3"));
    for (int i = 0; i < kReceiveInputs; ++i)
        ASSERT_NO_THROW(link.receive(datagram(input), input.chance(90) ? other : QHostAddress(QStringLiteral("10.1.2.3"))));
    // More than 1500 signals are needed; without this check the test would also pass if every
    // datagram were dropped.
    EXPECT_GT(signals, kReceiveInputs / 20);
}
