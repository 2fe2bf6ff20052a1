#pragma once
// Outcome of a logic operation: success, or the one message the operator is shown.

#include <QString>

namespace qarvo {

struct OpResult {
    bool ok = true;
    QString message;  // the system's own text; may be set on success too ("导出成功！")

    static OpResult success(const QString& message = {}) { return {true, message}; }
    static OpResult failure(const QString& message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};

}  // namespace qarvo
