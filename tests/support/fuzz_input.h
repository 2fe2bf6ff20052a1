#pragma once
// Deterministic fuzz inputs: random and mutated bytes and texts from a fixed seed, so a fault found
// once is found again on every run. Header only: the benchmarks use it too.

#include <QByteArray>
#include <QString>
#include <random>

namespace qarvo::test {

class FuzzInput {
public:
    explicit FuzzInput(quint64 seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return below(100) < percent; }

    // Bytes that parsers trip over: zero, the ends of signed and unsigned bytes, the list mark,
    // lead bytes of double-byte GBK, and the field lengths of the station message.
    char interestingByte() {
        static const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF, '|', '=', '\n', '[', 4, 20, 21, 50, 51};
        return static_cast<char>(values[below(sizeof values)]);
    }

    QByteArray bytes(int maxLength) {
        QByteArray out(below(maxLength + 1), '\0');
        for (char& c : out)
            c = chance(20) ? interestingByte() : static_cast<char>(below(256));
        return out;
    }

    // |base| with one to eight edits; with |keepSize| only overwrites, so a fixed-size record keeps
    // reaching the parser's deeper steps.
    QByteArray mutated(QByteArray base, bool keepSize) {
        const int edits = 1 + below(8);
        for (int e = 0; e < edits; ++e) {
            const int at = base.isEmpty() ? 0 : below(static_cast<int>(base.size()));
            switch (keepSize || base.isEmpty() ? below(3) : below(6)) {
            case 0:
                if (!base.isEmpty())
                    base[at] = static_cast<char>(base.at(at) ^ (1 << below(8)));
                break;
            case 1:
                if (!base.isEmpty())
                    base[at] = interestingByte();
                break;
            case 2:
                if (!base.isEmpty())
                    base[at] = static_cast<char>(below(256));
                break;
            case 3: base.insert(at, bytes(16)); break;
            case 4: base.remove(at, 1 + below(16)); break;
            default: base.truncate(at); break;
            }
        }
        return base;
    }

    // Up to |maxLength| UTF-16 units drawn from every kind of character a field may get: ASCII
    // with quotes and SQL, CJK inside GBK, CJK outside GBK, emoji, NUL and other controls, and
    // now and then a lone surrogate.
    QString text(int maxLength) {
        QString out;
        const int length = below(maxLength + 1);
        while (out.size() < length) {
            switch (below(8)) {
            case 0: out += QChar(0x20 + below(0x5F)); break;
            case 1: out += QStringLiteral("'\";--|%_\\").at(below(10)); break;
            case 2: out += QChar(0x4E00 + below(0x51A6)); break;              // CJK in GBK
            case 3: out += codePoint(0x20000 + below(0xA6D6)); break;  // extension B: outside GBK
            case 4: out += codePoint(0x1F300 + below(0x300)); break;   // emoji
            case 5: out += QChar(below(0x20)); break;                          // NUL and controls
            case 6: out += QChar(0xAC00 + below(0x2BA4)); break;              // Hangul: outside GBK
            default: out += QChar(chance(50) ? 0xD800 + below(0x400) : 0xDC00 + below(0x400)); break;
            }
        }
        return out.left(maxLength);
    }

private:
    static QString codePoint(int value) {
        const char32_t c = static_cast<char32_t>(value);
        return QString::fromUcs4(&c, 1);
    }

    std::mt19937_64 rng_;
};

}  // namespace qarvo::test
