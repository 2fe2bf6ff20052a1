#pragma once
// Resident set size of this process in MB (Linux; 0 elsewhere).

#include <QFile>

namespace qarvo::bench {

inline double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

}  // namespace qarvo::bench
