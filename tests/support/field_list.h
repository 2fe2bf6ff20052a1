#pragma once
// One text field of each row, in order, for comparing a list at once: FieldList(tiles, &RoomTile::code).

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo::test {

template <typename Row, typename Owner>  // Owner: Row or a base of it
QStringList FieldList(const std::vector<Row>& rows, QString Owner::*field) {
    QStringList out;
    for (const Row& row : rows)
        out << row.*field;
    return out;
}

}  // namespace qarvo::test
