#pragma once
// Pinyin initials of a Chinese text: the search key stored beside names so that an operator
// finds "张三" by typing "ZS".

#include <QString>

namespace qarvo {

// Option bits of PinyinInitials.
struct PinyinOption {
    static constexpr int WholeSyllables = 1;  // "ZhangSan" instead of "ZS" (syllables cut to 6)
    static constexpr int MarkUnknown = 2;     // a character without a reading gives "?"
    static constexpr int KeepSymbols = 4;     // keep ASCII that is neither a letter nor a digit
};

// Works on the GBK bytes of the text: ASCII letters and digits upper-cased, full-width
// ASCII kept as is, numbered symbols as their number, Greek letters transcribed, every
// other Chinese character as the first letter of its pinyin. A negative option value
// gives an empty result; the result is cut to maxLength characters.
QString PinyinInitials(const QString& text, int options, int maxLength);

// The search key as every caller stores it.
inline QString PinyinSearchKey(const QString& text)
{
    return PinyinInitials(text, PinyinOption::MarkUnknown, 255);
}

}  // namespace qarvo
