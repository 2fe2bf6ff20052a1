#include "admin/dictionary.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/pinyin.h"
#include "data/refusable_write.h"

namespace qarvo {

std::vector<DictionaryEntry> DictionaryEntries(Database& db, const QString& kind) {
    std::vector<DictionaryEntry> out;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM SJZD WHERE Kind = ? ORDER BY code"), {kind})) {
        DictionaryEntry e;
        e.code = row.text(QStringLiteral("code"));
        e.kind = row.text(QStringLiteral("Kind"));
        e.name = row.text(QStringLiteral("mc"));
        e.initials = row.text(QStringLiteral("jp"));
        out.push_back(e);
    }
    return out;
}

OpResult AddDictionaryEntry(Database& db, const QString& kind, const QString& fieldText) {
    const QString name = fieldText.trimmed();
    if (name.isEmpty())
        return OpResult::failure(QStringLiteral("字典名称不能为空！"));
    try {
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            if (db.exists(QStringLiteral("SELECT 1 FROM SJZD WHERE Kind = ? AND mc = ?"), {kind, name}))
                return OpResult::failure(QStringLiteral("该字典名称已存在！"));
            const QString code = NextDayNumber(db, QStringLiteral("code"), QStringLiteral("SJZD"));
            db.exec(QStringLiteral("INSERT INTO SJZD (code, Kind, mc, jp) VALUES (?, ?, ?, ?)"),
                    {code, kind, name, PinyinSearchKey(fieldText)});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("AddDictionaryEntry"), e);
        return OpResult::failure(QStringLiteral("保存失败！"));
    }
    return OpResult::success(QStringLiteral("保存成功！"));
}

OpResult DeleteDictionaryEntry(Database& db, const QString& code) {
    if (code.trimmed().isEmpty())
        return OpResult::failure(QString());
    try {
        db.exec(QStringLiteral("DELETE FROM SJZD WHERE code = ?"), {code.trimmed()});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteDictionaryEntry"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success(QStringLiteral("操作成功！"));
}

}  // namespace qarvo
