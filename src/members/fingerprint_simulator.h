#pragma once
// A fingerprint engine without a device, for tests and the demo shop: a "finger" is a name, its
// template is that name in a fixed wrapper, and presses are made by calling press(). Three presses
// of the same finger make an enrolment; a press that cannot be used ends it without a template.

#include "members/fingerprint_matcher.h"

#include <QHash>

namespace qarvo {

enum class SimulatedPress { Good, Poor, Unusable };

class SimulatedMatcher : public FingerprintMatcher {
public:
    FingerprintStartCode start() override { return FingerprintStartCode::Ready; }
    int stages() const override { return 3; }
    bool beginEnrolment() override;
    bool beginIdentification() override;
    void cancel() override;
    bool enrolling() const override { return mode_ == Mode::Enrolling; }
    void replace(const QString& memberKey, const QByteArray& templateBytes) override;
    void remove(const QString& memberKey) override;
    int gallerySize() const override { return static_cast<int>(gallery_.size()); }

    // One press of |finger|; false when nothing was waiting for a press.
    bool press(const QString& finger, SimulatedPress kind = SimulatedPress::Good);
    bool identifying() const { return mode_ == Mode::Identifying; }

    // The template an enrolment of |finger| delivers.
    static QByteArray templateOf(const QString& finger);

private:
    enum class Mode { Idle, Enrolling, Identifying };
    void pressWhileEnrolling(const QString& finger, SimulatedPress kind);
    void pressWhileIdentifying(const QString& finger, SimulatedPress kind);

    Mode mode_ = Mode::Idle;
    int pressed_ = 0;
    QString enrolledFinger_;
    bool sameFinger_ = true;
    QHash<QString, QByteArray> gallery_;       // member key → template
    QHash<QByteArray, QString> keyOfTemplate_;  // template → the member key enrolled last with it
};

}  // namespace qarvo
