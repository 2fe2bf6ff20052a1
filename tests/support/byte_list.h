#pragma once
// Bytes written as numbers, as a device's answer is given in its manual: Bytes({0x90, 0x00}).

#include <QByteArray>
#include <initializer_list>

namespace qarvo::test {

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

}  // namespace qarvo::test
