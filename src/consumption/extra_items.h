#pragma once
// Extra items (Jbxmsz): only their numbering is kept by the system.

#include <QString>

namespace qarvo {

class Database;

// The next extra-item id: the server's "yymmdd" followed by a four-digit counter.
QString SuggestExtraItemCode(Database& db);

}  // namespace qarvo
