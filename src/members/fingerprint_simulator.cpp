/*
 * Plays a reader as a small state machine: the begin methods set the mode, and press() acts on it,
 * calling the listener before it returns. An enrolment ends itself on its last press or on an
 * unusable one, while identification goes on until it is cancelled or an enrolment begins. The
 * gallery is held twice, by member key and by template, and replace() and remove() keep the two
 * hashes in step.
 */
#include "members/fingerprint_simulator.h"

namespace qarvo {

QByteArray SimulatedMatcher::templateOf(const QString& finger) { return QByteArrayLiteral("QARVO-SIM-FINGER:") + finger.toUtf8(); }

bool SimulatedMatcher::beginEnrolment() {
    mode_ = Mode::Enrolling;
    pressed_ = 0;
    enrolledFinger_.clear();
    sameFinger_ = true;
    return true;
}

bool SimulatedMatcher::beginIdentification() {
    mode_ = Mode::Identifying;
    return true;
}

void SimulatedMatcher::cancel() { mode_ = Mode::Idle; }

bool SimulatedMatcher::press(const QString& finger, SimulatedPress kind) {
    switch (mode_) {
    case Mode::Idle: return false;
    case Mode::Enrolling: pressWhileEnrolling(finger, kind); return true;
    case Mode::Identifying: pressWhileIdentifying(finger, kind); return true;
    }
    return false;
}

void SimulatedMatcher::pressWhileEnrolling(const QString& finger, SimulatedPress kind) {
    FingerprintEvent event;
    if (kind == SimulatedPress::Unusable) {
        // Idle is set before the event goes out, because the listener may begin a new enrolment
        // inside deliver(); setting it afterwards would undo that. The same holds for the final
        // result below.
        mode_ = Mode::Idle;
        event.kind = FingerprintEvent::Kind::EnrolFailed;
        deliver(event);
        return;
    }
    if (pressed_ == 0)
        enrolledFinger_ = finger;
    // Once false it stays false, but the presses are still counted: fingers A, B, A give three
    // Press events and then EnrolFailed.
    sameFinger_ = sameFinger_ && finger == enrolledFinger_;
    event.kind = FingerprintEvent::Kind::Press;
    event.press = ++pressed_;
    event.stages = stages();
    event.goodQuality = kind == SimulatedPress::Good;
    deliver(event);
    if (pressed_ < stages())
        return;
    mode_ = Mode::Idle;
    FingerprintEvent done;
    done.kind = sameFinger_ ? FingerprintEvent::Kind::Enrolled : FingerprintEvent::Kind::EnrolFailed;
    if (sameFinger_)
        done.templateBytes = templateOf(enrolledFinger_);
    deliver(done);
}

void SimulatedMatcher::pressWhileIdentifying(const QString& finger, SimulatedPress kind) {
    FingerprintEvent event;
    event.kind = FingerprintEvent::Kind::Image;
    deliver(event);
    if (mode_ != Mode::Identifying)
        return;  // the listener cancelled
    // The mode is left alone, so the next press is identified too.
    if (kind == SimulatedPress::Unusable) {
        event.kind = FingerprintEvent::Kind::Unusable;
    } else if (const auto found = keyOfTemplate_.constFind(templateOf(finger)); found != keyOfTemplate_.constEnd()) {
        event.kind = FingerprintEvent::Kind::Matched;
        event.memberKey = found.value();
    } else {
        event.kind = FingerprintEvent::Kind::NoMatch;
    }
    deliver(event);
}

void SimulatedMatcher::replace(const QString& memberKey, const QByteArray& templateBytes) {
    // Without this the member's former finger would go on matching.
    remove(memberKey);
    gallery_.insert(memberKey, templateBytes);
    keyOfTemplate_.insert(templateBytes, memberKey);
}

void SimulatedMatcher::remove(const QString& memberKey) {
    const auto old = gallery_.constFind(memberKey);
    if (old == gallery_.constEnd())
        return;
    const QByteArray templateBytes = old.value();
    gallery_.erase(old);
    // The template may by now belong to a member enrolled later. If A and then B enrol one finger,
    // the entry names B: removing A leaves it alone, and removing B passes it back to A.
    if (keyOfTemplate_.value(templateBytes) != memberKey)
        return;
    keyOfTemplate_.remove(templateBytes);
    // Another member enrolled with the same finger still matches it.
    for (auto it = gallery_.constBegin(); it != gallery_.constEnd(); ++it)
        if (it.value() == templateBytes) {
            keyOfTemplate_.insert(templateBytes, it.key());
            break;
        }
}

}  // namespace qarvo
