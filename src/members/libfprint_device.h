#pragma once
// A fingerprint reader through libfprint-2. The library is GLib-asynchronous; its callbacks run on
// the default GLib context, which Qt's GLib event dispatcher turns with the program's own event
// loop, so every event reaches the windows on their thread. Without that dispatcher the reader
// cannot be driven and start() says the device is not present.

#include "members/fingerprint_matcher.h"

#include <QHash>

typedef struct _FpContext FpContext;
typedef struct _FpDevice FpDevice;
typedef struct _FpPrint FpPrint;
typedef struct _GCancellable GCancellable;
typedef struct _GError GError;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

namespace qarvo {

class LibFprintMatcher : public FingerprintMatcher {
public:
    // How a device operation ended.
    enum class Ending { Done, Cancelled, Retry, NoFinger, Failed };

    LibFprintMatcher() = default;
    ~LibFprintMatcher() override;

    FingerprintStartCode start() override;
    int stages() const override;
    bool beginEnrolment() override;
    bool beginIdentification() override;
    void cancel() override;
    bool enrolling() const override { return wanted_ == Mode::Enrolling; }
    void replace(const QString& memberKey, const QByteArray& templateBytes) override;
    void remove(const QString& memberKey) override;
    int gallerySize() const override { return static_cast<int>(gallery_.size()); }

private:
    enum class Mode { Idle, Enrolling, Identifying };
    bool begin(Mode mode);
    void runWanted();
    void enrolProgress(int completedStages, bool retry);
    void enrolFinished(FpPrint* print, Ending ending);
    void identifyFinished(FpPrint* match, Ending ending);
    static void onEnrolProgress(FpDevice*, int completed, FpPrint*, void* self, GError* error);
    static void onEnrolled(GObject* device, GAsyncResult* result, void* self);
    static void onIdentified(GObject* device, GAsyncResult* result, void* self);

    FpContext* context_ = nullptr;
    FpDevice* device_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    Mode wanted_ = Mode::Idle;  // what the windows asked for
    bool running_ = false;      // a device operation has not finished yet
    QHash<QString, FpPrint*> gallery_;
};

}  // namespace qarvo
