#include "data/pinyin.h"

#include "data/pinyin_table.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>

#include <array>
#include <cstdint>

namespace qarvo {

namespace {

constexpr int kRowNumbered = 0xA2;
constexpr int kRowFullWidth = 0xA3;
constexpr int kRowGreek = 0xA6;
constexpr int kFirstSymbolTrail = 0xA1;  // rows A1..A9 hold their symbols at trails A1..FE
constexpr int kGreekUpperFirst = 0xA1;
constexpr int kGreekLowerFirst = 0xC1;
constexpr int kGreekLetters = 24;        // GBK has no final sigma

// Greek alphabet order, as laid out in row A6.
constexpr const char* kGreekLatin[kGreekLetters] = {
    "A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
    "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O",
};

bool isGbkLead(int byte) { return byte >= 0x81 && byte <= 0xFE; }

bool isAsciiAlnum(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The number a numbered symbol stands for (⒈, ⑴, ①, ㈠, Ⅰ, ⅰ and their runs), 0 otherwise.
int symbolNumber(char16_t c)
{
    struct Run {
        char16_t first;
        int count;
    };
    static constexpr Run runs[] = {
        {u'\u2460', 20},  // ① .. ⑳
        {u'\u2474', 20},  // ⑴ .. ⒇
        {u'\u2488', 20},  // ⒈ .. ⒛
        {u'\u3220', 10},  // ㈠ .. ㈩
        {u'\u2160', 12},  // Ⅰ .. Ⅻ
        {u'\u2170', 12},  // ⅰ .. ⅻ
    };
    for (const Run& run : runs) {
        if (c >= run.first && c < run.first + run.count)
            return c - run.first + 1;
    }
    return 0;
}

// Number of each position of the numbered-symbol row, found by decoding the row once, so the
// byte layout of the code page is taken from the codec rather than written down here.
const std::array<std::uint8_t, kGbkTrailCount>& numberedRow()
{
    static const auto numbers = [] {
        std::array<std::uint8_t, kGbkTrailCount> row{};
        QStringDecoder fromGbk("GBK");
        for (int trail = kGbkTrailFirst; trail < kGbkTrailFirst + kGbkTrailCount; ++trail) {
            const char bytes[2] = {char(kRowNumbered), char(trail)};
            const QString decoded = fromGbk.decode(QByteArrayView(bytes, 2));
            if (decoded.size() == 1)
                row[trail - kGbkTrailFirst] = std::uint8_t(symbolNumber(decoded.at(0).unicode()));
        }
        return row;
    }();
    return numbers;
}

int trailIndex(int trail)
{
    const int index = trail - kGbkTrailFirst;
    return index >= 0 && index < kGbkTrailCount ? index : -1;
}

// Appends what one double-byte character gives; false when the character has no reading.
bool appendDoubleByte(QString& out, int lead, int trail, int options)
{
    if (lead == kRowNumbered) {
        const int index = trailIndex(trail);
        const int number = index < 0 ? 0 : numberedRow()[index];
        if (number == 0)
            return false;
        out += QString::number(number);
        return true;
    }
    if (lead == kRowFullWidth) {
        if (trail < kFirstSymbolTrail || trail > 0xFE)
            return false;
        const char ascii = char(trail - 0x80);
        if (isAsciiAlnum(ascii) || (options & PinyinOption::KeepSymbols))
            out += QLatin1Char(ascii);
        return true;
    }
    if (lead == kRowGreek) {
        int letter = -1;
        if (trail >= kGreekUpperFirst && trail < kGreekUpperFirst + kGreekLetters)
            letter = trail - kGreekUpperFirst;
        else if (trail >= kGreekLowerFirst && trail < kGreekLowerFirst + kGreekLetters)
            letter = trail - kGreekLowerFirst;
        if (letter < 0)
            return false;
        out += QLatin1String(kGreekLatin[letter]);
        return true;
    }

    const int index = trailIndex(trail);
    if (index < 0)
        return false;
    const std::uint16_t syllable = kGbkSyllable[(lead - kGbkLeadFirst) * kGbkTrailCount + index];
    if (syllable == kGbkNoSyllable)
        return false;
    const QLatin1String text(kPinyinSyllables[syllable]);
    out += QChar(text.at(0)).toUpper();
    if (options & PinyinOption::WholeSyllables)
        out += text.mid(1, 5);
    return true;
}

}  // namespace

QString PinyinInitials(const QString& text, int options, int maxLength)
{
    if (options < 0 || maxLength <= 0)
        return {};

    QStringEncoder toGbk("GBK");
    if (!toGbk.isValid()) {
        qWarning("PinyinInitials: no GBK codec in this Qt build");
        return {};
    }
    // Characters outside GBK come out as '?', which counts as punctuation below.
    const QByteArray bytes = toGbk.encode(text);

    QString out;
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && out.size() < maxLength) {
        const int byte = static_cast<unsigned char>(bytes[i]);
        const bool doubleByte = isGbkLead(byte) && i + 1 < size
                                && static_cast<unsigned char>(bytes[i + 1]) >= 0x40;
        if (!doubleByte) {
            if (isAsciiAlnum(byte))
                out += QChar(byte).toUpper();
            else if (byte < 0x80 && (options & PinyinOption::KeepSymbols))
                out += QLatin1Char(char(byte));
            ++i;
            continue;
        }
        const int trail = static_cast<unsigned char>(bytes[i + 1]);
        if (!appendDoubleByte(out, byte, trail, options) && (options & PinyinOption::MarkUnknown))
            out += QLatin1Char('?');
        i += 2;
    }
    out.truncate(maxLength);
    return out;
}

}  // namespace qarvo
