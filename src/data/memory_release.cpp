#include "data/memory_release.h"

#include "data/database.h"
#include "data/failure_log.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qarvo {

void ReleaseFreedMemory(Database& db) {
    // Only the cache goes: nothing is written, so a failure costs memory, not data.
    if (db.engine() == Engine::SQLite) {
        try {
            db.exec(QStringLiteral("PRAGMA shrink_memory"));
        } catch (const std::exception& e) {
            LogFailure(QStringLiteral("ReleaseFreedMemory"), e);
        }
    }
#if defined(__GLIBC__)
    // The allocator keeps freed pages for reuse; a closed window will not reuse them soon.
    malloc_trim(0);
#endif
}

}  // namespace qarvo
