#include "data/pinyin.h"
#include "data/pinyin_table.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>

#ifndef QARVO_TEST_DATA_DIR
#error "QARVO_TEST_DATA_DIR must name the folder of pinyin_common.txt"
#endif

namespace qarvo {
namespace {

QString fromGbk(const char* bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(bytes, qsizetype(std::strlen(bytes))));
}

struct Case {
    const char* text;  // UTF-8
    int options;
    int maxLength;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.text << " / options " << c.options << " / max " << c.maxLength;
}

class PinyinInitialsCase : public ::testing::TestWithParam<Case> {};

TEST_P(PinyinInitialsCase, GivesExpectedKey)
{
    const Case& c = GetParam();
    EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.text), c.options, c.maxLength).toStdString(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Basics, PinyinInitialsCase, ::testing::Values(
    Case{"张三", 2, 255, "ZS"},
    Case{"A-1", 2, 255, "A1"},
    Case{"ａ", 2, 255, "a"},                    // full-width keeps its case
    Case{"abc xyz 09", 0, 255, "ABCXYZ09"},
    Case{"３号房Ｂｃ", 2, 255, "3HFBc"},
    Case{"", 2, 255, ""}));

INSTANTIATE_TEST_SUITE_P(Options, PinyinInitialsCase, ::testing::Values(
    // 1: whole syllables, at most six letters
    Case{"张三", 1, 255, "ZhangSan"},
    Case{"双床", 1, 255, "ShuangChuang"},
    Case{"女", 1, 255, "Nv"},
    Case{"张三", 3, 255, "ZhangSan"},
    // 2: "?" for a double-byte character without a reading, nothing without the option
    Case{"王、李", 2, 255, "W?L"},
    Case{"王、李", 0, 255, "WL"},
    Case{"王、李", 1 | 2, 255, "Wang?Li"},
    // 4: ASCII punctuation and spaces stay, full-width ones too
    Case{"A-1 b!", 4, 255, "A-1 B!"},
    Case{"A-1", 2 | 4, 255, "A-1"},
    Case{"ａ－ｂ", 0, 255, "ab"},
    Case{"ａ－ｂ", 4, 255, "a-b"},
    // a negative option value switches everything off
    Case{"张三", -1, 255, ""},
    Case{"ABC", -2, 255, ""}));

INSTANTIATE_TEST_SUITE_P(MaxLength, PinyinInitialsCase, ::testing::Values(
    Case{"张三丰", 2, 2, "ZS"},
    Case{"张三", 1, 3, "Zha"},
    Case{"θ", 2, 1, "T"},
    Case{"⑩号", 2, 1, "1"},
    Case{"张三", 2, 0, ""},
    Case{"张三", 2, -1, ""}));

INSTANTIATE_TEST_SUITE_P(Greek, PinyinInitialsCase, ::testing::Values(
    Case{"θ", 2, 255, "TH"},
    Case{"Θ", 2, 255, "TH"},
    Case{"αβγδ", 2, 255, "ABGD"},
    Case{"ΑΒΓΔ", 2, 255, "ABGD"},
    Case{"ηξοπ", 2, 255, "EXOP"},
    Case{"φχψω", 2, 255, "PHKHPSO"},
    Case{"ΦΧΨΩ", 2, 255, "PHKHPSO"}));

INSTANTIATE_TEST_SUITE_P(NumberedSymbols, PinyinInitialsCase, ::testing::Values(
    Case{"①", 2, 255, "1"},
    Case{"⑩", 2, 255, "10"},
    Case{"Ⅻ", 2, 255, "12"},
    Case{"Ⅰ", 2, 255, "1"},
    Case{"ⅰ", 2, 255, "1"},
    Case{"ⅹ", 2, 255, "10"},
    Case{"⒈", 2, 255, "1"},
    Case{"⒛", 2, 255, "20"},
    Case{"⑴", 2, 255, "1"},
    Case{"⒇", 2, 255, "20"},
    Case{"㈠", 2, 255, "1"},
    Case{"㈩", 2, 255, "10"},
    Case{"①号②号", 2, 255, "1H2H"}));

// Characters at the two ends of the table and of the GB2312 block catch an off-by-one in
// the row and column arithmetic.
INSTANTIATE_TEST_SUITE_P(TableEdges, PinyinInitialsCase, ::testing::Values(
    Case{"丂", 2, 255, "K"},   // 0x8140, first GBK code
    Case{"啊", 2, 255, "A"},   // 0xB0A1, first GB2312 character
    Case{"齄", 2, 255, "Z"},   // 0xF7FE, last GB2312 character
    Case{"〇", 2, 255, "L"}));  // a character in a symbol row

TEST(PinyinInitials, RowPositionsWithoutMeaningAreUnknown)
{
    // Unassigned positions of the symbol rows decode to private-use characters and encode back.
    for (const char* bytes : {"\xA2\xAB", "\xA2\xE3", "\xA6\xB9", "\xA6\xE0", "\xA3\x40"}) {
        const QString c = fromGbk(bytes);
        ASSERT_EQ(c.size(), 1) << "position " << QByteArray(bytes).toHex().constData();
        EXPECT_EQ(PinyinInitials(c, 2, 255), QStringLiteral("?"))
            << "position " << QByteArray(bytes).toHex().constData();
        EXPECT_EQ(PinyinInitials(c, 0, 255), QString())
            << "position " << QByteArray(bytes).toHex().constData();
    }
}

TEST(PinyinInitials, LastCodeWithReadingIsFound)
{
    EXPECT_EQ(PinyinInitials(fromGbk("\xFE\x47"), 2, 255), QStringLiteral("L"));
}

TEST(PinyinInitials, CharacterOutsideGbkCountsAsPunctuation)
{
    // It encodes as '?': gone by default, kept only as punctuation. No stray digits from
    // multi-byte encodings either.
    const QString text = QStringLiteral("张") + QString::fromUtf8("😀") + QStringLiteral("三");
    EXPECT_EQ(PinyinInitials(text, 2, 255), QStringLiteral("ZS"));
    EXPECT_EQ(PinyinInitials(text, 4, 255), QStringLiteral("Z?S"));
}

TEST(PinyinInitials, SearchKeyUsesCallerDefaults)
{
    EXPECT_EQ(PinyinSearchKey(QStringLiteral("足浴、１号")), QStringLiteral("ZY?1H"));
    EXPECT_EQ(PinyinSearchKey(QString(300, QChar(u'张'))).size(), 255);
}

TEST(PinyinTable, SyllablesAreSortedAndIndexesInRange)
{
    ASSERT_GT(kPinyinSyllableCount, 400);
    EXPECT_STREQ(kPinyinSyllables[0], "a");
    for (int i = 1; i < kPinyinSyllableCount; ++i)
        EXPECT_LT(std::strcmp(kPinyinSyllables[i - 1], kPinyinSyllables[i]), 0) << i;
    int entries = 0;
    for (std::uint16_t v : kGbkSyllable) {
        if (v == kGbkNoSyllable)
            continue;
        ++entries;
        ASSERT_LT(v, kPinyinSyllableCount);
    }
    EXPECT_GT(entries, 20000);  // GBK has about 21,000 Chinese characters
}

TEST(PinyinTable, CommonCharactersGiveTheirUsualInitial)
{
    QFile file(QStringLiteral(QARVO_TEST_DATA_DIR "/pinyin_common.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "pinyin_common.txt missing";
    int checked = 0;
    QStringList wrong;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const QString got = PinyinInitials(parts[0], 2, 255);
        if (got != parts[1])
            wrong << QStringLiteral("%1=%2 (want %3)").arg(parts[0], got, parts[1]);
        ++checked;
    }
    EXPECT_GE(checked, 300);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u", ").toStdString();
}

}  // namespace
}  // namespace qarvo
