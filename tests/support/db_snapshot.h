#pragma once
// Every row of every table as text, to show that a refused or failed operation changed nothing.

#include "data/database.h"
#include "data/schema_tables.h"

#include <QStringList>

namespace qarvo::test {

inline QStringList DatabaseSnapshot(Database& db) {
    QStringList out;
    for (const TableDef& table : schemaTables()) {
        QStringList rows;
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(table.name)))) {
            QStringList values;
            for (int i = 0; i < row.record().count(); ++i)
                values << row.record().value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        out << QString::fromUtf8(table.name) + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return out;
}

}  // namespace qarvo::test
