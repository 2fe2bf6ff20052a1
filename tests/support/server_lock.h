#pragma once
// The test programs run in parallel, while a test server (the CUPS daemon, the virtual card) has
// one state for all: a test that uses it holds this lock on the server's folder.

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qarvo::test {

class ServerLock {
public:
    explicit ServerLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder + QStringLiteral("/tests.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~ServerLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

private:
    int fd_;
};

}  // namespace qarvo::test
