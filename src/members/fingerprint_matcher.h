#pragma once
// The fingerprint engine as the program sees it: start, enrolment in a device's number of presses,
// identification of one press against a gallery of templates kept by member key, cancel. Keys are
// text all the way: a key is never read as a number, so "0912310001" or "2203150001" stay what
// they are. Every event reaches the listener on the thread that owns the program's windows.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace qarvo {

class SettingsFile;

// Results of starting the engine.
enum class FingerprintStartCode { Ready = 0, NoDriver = 1, NotConnected = 2, NotPresent = 3 };

// The message box of a failed start; empty for Ready.
QString FingerprintStartMessage(FingerprintStartCode code);

struct FingerprintEvent {
    enum class Kind {
        Press,        // an enrolment press counted: |press| of |stages|, |goodQuality|
        Enrolled,     // enrolment finished with |templateBytes|
        EnrolFailed,  // enrolment finished without a template
        Image,        // a finger is on the reader; identification is under way
        Matched,      // identification found |memberKey|
        NoMatch,      // the press matched no template
        Unusable,     // the press could not be used
    };
    Kind kind = Kind::NoMatch;
    int press = 0;
    int stages = 0;
    bool goodQuality = true;
    QByteArray templateBytes;
    QString memberKey;
};

class FingerprintMatcher {
public:
    using Listener = std::function<void(const FingerprintEvent&)>;
    virtual ~FingerprintMatcher() = default;

    virtual FingerprintStartCode start() = 0;
    // Presses that make one enrolment.
    virtual int stages() const = 0;
    // Each returns false when the device refused to begin.
    virtual bool beginEnrolment() = 0;
    virtual bool beginIdentification() = 0;
    // Stops an enrolment or identification in progress; no event follows it.
    virtual void cancel() = 0;
    virtual bool enrolling() const = 0;

    // The gallery used by identification. replace() drops the key's old template first.
    virtual void replace(const QString& memberKey, const QByteArray& templateBytes) = 0;
    virtual void remove(const QString& memberKey) = 0;
    virtual int gallerySize() const = 0;

    void setListener(Listener listener) { listener_ = std::move(listener); }

protected:
    void deliver(const FingerprintEvent& event) const {
        if (listener_)
            listener_(event);
    }

private:
    Listener listener_;
};

// The engine a workstation uses, System.ini [Finger] Backend: "simulated" (tests, demo) or
// "libfprint" (the default; a real reader).
inline const QString kFingerprintSection = QStringLiteral("Finger");
enum class FingerprintBackend { LibFprint, Simulated };
FingerprintBackend ReadFingerprintBackend(const SettingsFile& system);

// The libfprint reader. Built without it, start() gives NoDriver.
std::unique_ptr<FingerprintMatcher> MakeLibFprintMatcher();
// Whether this build includes the libfprint reader.
bool LibFprintBuiltIn();

}  // namespace qarvo
