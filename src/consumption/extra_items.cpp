/*
 * Delegates extra-item numbering to the shared NextCode, so no counting or locking happens here.
 */
#include "consumption/extra_items.h"

#include "data/numbering.h"
#include "data/server_time.h"

namespace qarvo {

QString SuggestExtraItemCode(Database& db) {
    return NextCode(db, QStringLiteral("xmid"), QStringLiteral("Jbxmsz"), ServerDayPrefix(db), QStringLiteral("0000"));
}

}  // namespace qarvo
