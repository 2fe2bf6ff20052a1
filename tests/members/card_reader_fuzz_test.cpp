// Fuzz loops over what card readers hand us: device bytes of every kind, the status texts, and the
// simulated reader's card files. Nothing crashes or throws, and a number read is one the card
// lookup can take.
#include "members/card_reader.h"
#include "support/fuzz_input.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;
using namespace qarvo::test;

namespace {

constexpr int kByteInputs = 100000;
constexpr int kTextInputs = 50000;
constexpr int kFileInputs = 1000;

// Both loops pick an entry with below(5), so that bound has to change together with the number of
// entries here.
const CardKind kKinds[] = {CardKind::None, CardKind::Contact, CardKind::SerialHex, CardKind::SerialSigned,
                           CardKind::SerialUnsigned};

// Relies on the status characters forming one unbroken range from kReadNoReader to kReadNotSet.
bool isStatus(char status) { return status >= kReadNoReader && status <= kReadNotSet; }

}  // namespace

TEST(CardReaderFuzz, DeviceBytesOfAnyKindGiveAStatusAndAWellFormedNumber) {
    // The fixed seed repeats the same inputs on every run, so the index printed with a failure is
    // enough to find its input again.
    FuzzInput input(5301);
    for (int i = 0; i < kByteInputs; ++i) {
        const CardKind kind = kKinds[input.below(5)];
        // Half of the inputs use the small size, close to real serial lengths, so that successful
        // reads are not drowned out by oversized data.
        const QByteArray bytes = input.chance(50) ? input.bytes(8) : input.bytes(64);
        const CardRead read = CardNumberFromBytes(kind, bytes);
        ASSERT_TRUE(isStatus(read.status)) << i;
        if (!read.ok()) {
            ASSERT_TRUE(read.number.isEmpty()) << i;
            continue;
        }
        // Contact memory can be padded with zero bytes, and none of them may end up in the number.
        ASSERT_FALSE(read.number.contains(QChar(0))) << i;
        switch (kind) {
        case CardKind::Contact: ASSERT_LE(read.number.size(), 15) << i; break;
        case CardKind::SerialHex:
            // Two digits per byte, and decoding them must return the input, so no byte is dropped
            // or reordered.
            ASSERT_EQ(read.number.size(), 2 * bytes.size()) << i;
            ASSERT_EQ(QByteArray::fromHex(read.number.toLatin1()), bytes) << i;
            break;
        // Reached by the two decimal serial kinds. The number has to fit a signed 64-bit integer
        // and may be negative.
        default: {
            bool isNumber = false;
            read.number.toLongLong(&isNumber);
            ASSERT_TRUE(isNumber) << i;
        }
        }
        // What the reader window hands on comes back as the same success.
        ASSERT_TRUE(InterpretCardRead(read.text()).result.ok) << i;
    }
}

TEST(CardReaderFuzz, AnyStatusTextGivesSuccessOnlyForStatusOne) {
    FuzzInput input(5302);
    for (int i = 0; i < kTextInputs; ++i) {
        // Half of the texts start with a digit from 0 to 7, so success, the known failures and an
        // unknown status all come up often.
        const QString text = input.chance(50) ? QString::number(input.below(8)) + input.text(20) : input.text(30);
        const CardReadResult r = InterpretCardRead(text);
        const QString trimmed = text.trimmed();
        // The emptiness test must come first, because at(0) on an empty string is invalid.
        ASSERT_EQ(r.result.ok, !trimmed.isEmpty() && trimmed.at(0) == QLatin1Char('1')) << i;
        ASSERT_TRUE(r.result.ok || !r.result.message.isEmpty()) << i;
    }
}

TEST(CardReaderFuzz, DamagedCardFilesAreReadAsSomeStatusNeverACrash) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.txt"));
    const QByteArray card = "serial=1A2B3C4D\nmemory=8001\ncode=A1B2C3\ntries=3\n";
    FuzzInput input(5303);
    int read = 0;
    for (int i = 0; i < kFileInputs; ++i) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(input.chance(20) ? input.bytes(200) : input.mutated(card, false));
        // Closing writes out the buffered bytes before the reader opens the same path.
        file.close();
        // The code usually matches the undamaged card, and otherwise is random, so contact cards
        // are both accepted and refused.
        FileCardReader reader(path, kKinds[input.below(5)], input.chance(80) ? QStringLiteral("A1B2C3") : input.text(8));
        const CardRead result = reader.read();
        ASSERT_TRUE(isStatus(result.status)) << i;
        read += result.ok();
    }
    // More than 100 of the 1000 files must still read as a card. Otherwise the loop could pass
    // while exercising nothing but failures.
    EXPECT_GT(read, kFileInputs / 10);
}
