#pragma once
// Dictionary entries (SJZD): short lists of names that the shop keeps itself, one list per kind
// (employee education is kind "YGZLXL").

#include "data/result.h"

#include <QString>
#include <vector>

namespace qarvo {

class Database;

inline const QString kEducationKind = QStringLiteral("YGZLXL");

struct DictionaryEntry {
    QString code;      // "yymmdd" of the server date + four digits
    QString kind;
    QString name;      // mc, unique within its kind
    QString initials;  // jp
};

std::vector<DictionaryEntry> DictionaryEntries(Database& db, const QString& kind);

// "确定" of the entry window with the field text as typed: "字典名称不能为空！",
// "该字典名称已存在！" (both leave the failure's message to show), "保存成功！" or "保存失败！".
OpResult AddDictionaryEntry(Database& db, const QString& kind, const QString& fieldText);

// "删除" of the current row, without a question: "操作成功！" or "操作失败！". An empty code
// (empty list) does nothing and says nothing.
OpResult DeleteDictionaryEntry(Database& db, const QString& code);

}  // namespace qarvo
