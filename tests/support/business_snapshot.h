#pragma once
// The business content of the tables a settlement writes, plus the stock: a settlement followed by
// its cancellation must leave it as it was (the cancelled bill's own kept traces left out).

#include "data/database.h"
#include "data/schema_tables.h"

#include <QStringList>
#include <vector>

namespace qarvo::test {

// A table the settlement writes, the columns a cancellation may leave different, and the column
// naming the bill whose kept traces are left out.
struct Watched {
    const char* table;
    QStringList ignored;
    const char* billColumn = nullptr;
};

// The business content of the tables a settlement writes, plus the stock.
inline QStringList BusinessSnapshot(Database& db, const QString& bill) {
    const std::vector<Watched> watched = {
        {"hy", {"xfsj"}}, {"JFmx", {}}, {"Jzzd", {}, "Zdh"}, {"Fkmx", {}, "fkZdh"}, {"Cus_FKls", {}}, {"Cus_Gz", {}},
        {"TJSxf", {"zdh", "jsjzsj"}}, {"JSxf", {}}, {"Ygtcmx", {}}, {"lbxf", {}, "JZdh"},
        {"Tlbxf", {"JZdh", "jzsj", "jbsj", "jbbc", "khbh", "khxm", "xmjp"}}, {"JzBFH", {}}, {"TBFXf", {"BFzdh"}},
        {"BFXf", {}}, {"BFH", {}}, {"kcmx", {}},
    };
    QStringList out;
    for (const Watched& w : watched) {
        QStringList ignored = w.ignored;
        for (const ColumnDef& c : findTable(w.table)->columns)
            if (c.type == ColumnType::Identity)
                ignored << QString::fromUtf8(c.name);
        QString sql = QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(w.table));
        Params params;
        if (w.billColumn) {
            sql += QStringLiteral(" WHERE %1 <> ?").arg(QString::fromUtf8(w.billColumn));
            params << bill;
        }
        QStringList rows;
        for (const Row& row : db.query(sql, params)) {
            QStringList values;
            for (int i = 0; i < row.record().count(); ++i)
                if (!ignored.contains(row.record().fieldName(i), Qt::CaseInsensitive))
                    values << row.record().fieldName(i).toLower() + QLatin1Char('=') + row.record().value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        out << QString::fromUtf8(w.table) + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return out;
}

}  // namespace qarvo::test
