#pragma once
// Texts that repeat from row to row (methods, operators, rooms) kept once, so a year of rows holds
// one copy of each instead of one per row.

#include <QSet>
#include <QString>

namespace qarvo {

class SharedTexts {
public:
    // The equal text kept before, else |text| itself, kept from now on.
    QString operator()(const QString& text) {
        if (text.isEmpty())
            return {};
        const auto found = texts_.constFind(text);
        if (found != texts_.constEnd())
            return *found;
        texts_.insert(text);
        return text;
    }
    void clear() { texts_.clear(); }

private:
    QSet<QString> texts_;
};

}  // namespace qarvo
