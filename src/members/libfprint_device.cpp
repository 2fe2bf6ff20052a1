/*
 * Drives one fingerprint reader as a small state machine: wanted_ holds what was last asked for,
 * running_ whether the device still owes a callback. A begin call starts the operation at once
 * when the device is free; otherwise it cancels the running one, whose finishing callback then
 * starts the wanted one through runWanted. The static callbacks turn library results into an
 * Ending and hand over to the member functions, which deliver events. Identification restarts
 * itself after each press, while a delivered enrolment ends in Idle. gallery_ owns one reference
 * to each print.
 */
#include "members/libfprint_device.h"

#include <QAbstractEventDispatcher>
#include <fprint.h>

namespace qarvo {

namespace {

// Reduces a library error to what the finish handlers branch on. The null test has to come first,
// because the later tests read error->domain; a finish without error is Done even when no finger
// matched.
LibFprintMatcher::Ending endingOf(const GError* error) {
    using Ending = LibFprintMatcher::Ending;
    if (!error)
        return Ending::Done;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return Ending::Cancelled;
    if (error->domain == FP_DEVICE_RETRY)
        return Ending::Retry;
    // A reader that gives up waiting for a finger is simply asked again.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
        return Ending::NoFinger;
    return Ending::Failed;
}

}  // namespace

LibFprintMatcher::~LibFprintMatcher() {
    // Idle must be set before the wait below: the finishing callback calls runWanted, which would
    // otherwise start another operation and keep running_ true. It also stops that callback from
    // delivering an event during destruction.
    wanted_ = Mode::Idle;
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_clear_object(&cancellable_);
    }
    // The cancelled operation still calls back with this object: let it finish first.
    while (running_ && g_main_context_iteration(nullptr, TRUE)) {
    }
    for (FpPrint* print : std::as_const(gallery_))
        g_object_unref(print);
    if (device_) {
        if (fp_device_is_open(device_))
            fp_device_close_sync(device_, nullptr, nullptr);
        g_object_unref(device_);
    }
    if (context_)
        g_object_unref(context_);
}

FingerprintStartCode LibFprintMatcher::start() {
    // The library's callbacks need the GLib context turned by the event loop.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return FingerprintStartCode::NotPresent;
    context_ = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(context_);
    if (!devices || devices->len == 0)
        return FingerprintStartCode::NotConnected;
    // The array and its devices belong to the context, so the device needs a reference of its own.
    device_ = FP_DEVICE(g_object_ref(g_ptr_array_index(devices, 0)));
    GError* error = nullptr;
    if (!fp_device_open_sync(device_, nullptr, &error)) {
        g_clear_error(&error);
        return FingerprintStartCode::NotPresent;
    }
    if (!(fp_device_get_features(device_) & FP_DEVICE_FEATURE_IDENTIFY)) {
        fp_device_close_sync(device_, nullptr, nullptr);
        return FingerprintStartCode::NotPresent;
    }
    return FingerprintStartCode::Ready;
}

int LibFprintMatcher::stages() const { return device_ ? fp_device_get_nr_enroll_stages(device_) : 0; }

bool LibFprintMatcher::beginEnrolment() { return begin(Mode::Enrolling); }
bool LibFprintMatcher::beginIdentification() { return begin(Mode::Identifying); }

// Only requests the stop: running_ stays true until the callback arrives. With wanted_ already
// Idle, a result that comes in meanwhile is not delivered.
void LibFprintMatcher::cancel() {
    wanted_ = Mode::Idle;
    if (cancellable_)
        g_cancellable_cancel(cancellable_);
}

bool LibFprintMatcher::begin(Mode mode) {
    // A start() that failed after finding a reader leaves device_ set but closed, so the null test
    // alone is not enough.
    if (!device_ || !fp_device_is_open(device_))
        return false;
    cancel();
    wanted_ = mode;
    // The device takes one operation at a time: a cancelled one ends before the next starts.
    if (!running_)
        runWanted();
    return true;
}

void LibFprintMatcher::runWanted() {
    // A cancelled GCancellable stays cancelled, so each operation gets a fresh one; reusing the
    // old one would end the new operation at once.
    g_clear_object(&cancellable_);
    if (wanted_ == Mode::Idle)
        return;
    cancellable_ = g_cancellable_new();
    running_ = true;
    if (wanted_ == Mode::Enrolling) {
        // A new print has a floating reference that the enrolment takes over, hence no unref here.
        FpPrint* templatePrint = fp_print_new(device_);
        fp_device_enroll(device_, templatePrint, cancellable_, &LibFprintMatcher::onEnrolProgress, this, nullptr,
                         &LibFprintMatcher::onEnrolled, this);
        return;
    }
    // The list holds its own references, so replace() or remove() may drop a gallery print while
    // the reader is still comparing against it.
    GPtrArray* prints = g_ptr_array_new_with_free_func(g_object_unref);
    for (FpPrint* print : std::as_const(gallery_))
        g_ptr_array_add(prints, g_object_ref(print));
    fp_device_identify(device_, prints, cancellable_, nullptr, nullptr, nullptr, &LibFprintMatcher::onIdentified, this);
    g_ptr_array_unref(prints);
}

void LibFprintMatcher::onEnrolProgress(FpDevice*, int completed, FpPrint*, void* self, GError* error) {
    static_cast<LibFprintMatcher*>(self)->enrolProgress(completed, error && error->domain == FP_DEVICE_RETRY);
}

// A retry report is a press that did not count: shown as a poor one.
void LibFprintMatcher::enrolProgress(int completedStages, bool retry) {
    if (wanted_ != Mode::Enrolling)
        return;
    FingerprintEvent event;
    event.kind = FingerprintEvent::Kind::Press;
    // A poor press is numbered as the one being attempted: with 2 stages completed, a retry
    // reports press 3 as poor, and the good press after it reports 3 again.
    event.press = retry ? completedStages + 1 : completedStages;
    event.stages = stages();
    event.goodQuality = !retry;
    deliver(event);
}

void LibFprintMatcher::onEnrolled(GObject* device, GAsyncResult* result, void* self) {
    GError* error = nullptr;
    FpPrint* print = fp_device_enroll_finish(FP_DEVICE(device), result, &error);
    // The ending is taken before the error is freed. The print, null on failure, passes to
    // enrolFinished, which releases it.
    const Ending ending = endingOf(error);
    g_clear_error(&error);
    static_cast<LibFprintMatcher*>(self)->enrolFinished(print, ending);
}

void LibFprintMatcher::enrolFinished(FpPrint* print, Ending ending) {
    running_ = false;
    // A timeout is not delivered and leaves wanted_ at Enrolling, so runWanted below begins the
    // enrolment anew. Retry and Failed endings are delivered as EnrolFailed.
    const bool delivered = ending != Ending::Cancelled && ending != Ending::NoFinger && wanted_ == Mode::Enrolling;
    FingerprintEvent event;
    event.kind = FingerprintEvent::Kind::EnrolFailed;
    if (print) {
        guchar* data = nullptr;
        gsize length = 0;
        if (fp_print_serialize(print, &data, &length, nullptr)) {
            event.kind = FingerprintEvent::Kind::Enrolled;
            event.templateBytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
            g_free(data);
        }
        g_object_unref(print);
    }
    // wanted_ becomes Idle before the event goes out, so a receiver may call beginEnrolment() or
    // beginIdentification() from its handler without having that request overwritten.
    if (delivered)
        wanted_ = Mode::Idle;
    else
        runWanted();  // what a window asked for meanwhile
    if (delivered)
        deliver(event);
}

void LibFprintMatcher::onIdentified(GObject* device, GAsyncResult* result, void* self) {
    GError* error = nullptr;
    FpPrint* match = nullptr;
    fp_device_identify_finish(FP_DEVICE(device), result, &match, nullptr, &error);
    const Ending ending = endingOf(error);
    g_clear_error(&error);
    static_cast<LibFprintMatcher*>(self)->identifyFinished(match, ending);
}

void LibFprintMatcher::identifyFinished(FpPrint* match, Ending ending) {
    running_ = false;
    // Computed before wanted_ may be reset below; otherwise a failed read would never be reported
    // as Unusable.
    const bool delivered = ending != Ending::Cancelled && ending != Ending::NoFinger && wanted_ == Mode::Identifying;
    // A failing reader would fail again at once: it waits until a window starts it again.
    if (ending == Ending::Failed)
        wanted_ = Mode::Idle;
    FingerprintEvent event;
    event.kind = ending == Ending::Done ? FingerprintEvent::Kind::NoMatch : FingerprintEvent::Kind::Unusable;
    if (match) {
        // The gallery may have changed while the reader was waiting, so contents are compared when
        // the pointers differ. A match whose member has since been removed stays NoMatch.
        for (auto it = gallery_.constBegin(); it != gallery_.constEnd(); ++it)
            if (it.value() == match || fp_print_equal(it.value(), match)) {
                event.kind = FingerprintEvent::Kind::Matched;
                event.memberKey = it.key();
                break;
            }
        g_object_unref(match);
    }
    // Identification goes on until the window stops it: the next press is awaited at once.
    runWanted();
    if (!delivered)
        return;
    FingerprintEvent image;
    image.kind = FingerprintEvent::Kind::Image;
    deliver(image);
    deliver(event);
}

void LibFprintMatcher::replace(const QString& memberKey, const QByteArray& templateBytes) {
    GError* error = nullptr;
    FpPrint* print = fp_print_deserialize(reinterpret_cast<const guchar*>(templateBytes.constData()),
                                          static_cast<gsize>(templateBytes.size()), &error);
    g_clear_error(&error);
    // QHash::insert would overwrite the old pointer without releasing its print. Bytes that do not
    // deserialize therefore leave the member with no gallery entry.
    remove(memberKey);
    if (print)
        gallery_.insert(memberKey, print);
}

void LibFprintMatcher::remove(const QString& memberKey) {
    if (FpPrint* old = gallery_.take(memberKey))
        g_object_unref(old);
}

}  // namespace qarvo

namespace qarvo {

// These two definitions have the same names as those in libfprint_matcher.cpp, so a program can
// link only one of the two files.
std::unique_ptr<FingerprintMatcher> MakeLibFprintMatcher() { return std::make_unique<LibFprintMatcher>(); }
bool LibFprintBuiltIn() { return true; }

}  // namespace qarvo
