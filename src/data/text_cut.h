#pragma once
// Cutting a text to a column's length without leaving half of a character behind: a character
// outside the basic plane is two UTF-16 units, and a lone half is no character at all.

#include <QString>

namespace qarvo {

inline QString LeftWholeCharacters(const QString& text, qsizetype units) {
    if (text.size() <= units)
        return text;
    const qsizetype cut = units > 0 && text.at(units - 1).isHighSurrogate() ? units - 1 : units;
    return text.left(cut);
}

}  // namespace qarvo
