#include "members/fingerprint_router.h"

#include <algorithm>

namespace qarvo {

namespace {

FingerprintRouter* installedRouter = nullptr;

}  // namespace

FingerprintRouter::FingerprintRouter(FingerprintMatcher& matcher, FingerprintKey key) : matcher_(matcher), key_(std::move(key)) {
    matcher_.setListener([this](const FingerprintEvent& event) { dispatch(event); });
}

// The listener captured this, so it must be cleared before the router is gone; the matcher
// therefore has to outlive the router.
FingerprintRouter::~FingerprintRouter() { matcher_.setListener({}); }

FingerprintRouter::Opened FingerprintRouter::open(const QString& code, Handler handler) {
    // Tickets count upwards, so a ticket already closed does not match a window opened later.
    receivers_.push_back({nextTicket_++, code, std::move(handler)});
    return {receivers_.back().ticket, begin(receivers_.back())};
}

bool FingerprintRouter::begin(const Receiver& receiver) {
    matcher_.cancel();
    // The enrolment code alone enrols; any other code, known or not, starts identification.
    return receiver.code == kEnrolFingerCode ? matcher_.beginEnrolment() : matcher_.beginIdentification();
}

bool FingerprintRouter::restart(int ticket) {
    if (receivers_.empty() || receivers_.back().ticket != ticket)
        return false;  // only the window on top owns the engine
    return begin(receivers_.back());
}

void FingerprintRouter::close(int ticket) {
    const auto it = std::find_if(receivers_.begin(), receivers_.end(), [ticket](const Receiver& r) { return r.ticket == ticket; });
    if (it == receivers_.end())
        return;
    // Worked out before erase() invalidates the iterator. With tickets 1, 2 and 3 open, closing 2
    // leaves the engine working for 3, while closing 3 cancels that work and begins again for 2.
    const bool wasCurrent = std::next(it) == receivers_.end();
    receivers_.erase(it);
    if (!wasCurrent)
        return;
    matcher_.cancel();
    if (!receivers_.empty())
        begin(receivers_.back());
}

QString FingerprintRouter::currentCode() const { return receivers_.empty() ? QString() : receivers_.back().code; }

void FingerprintRouter::dispatch(const FingerprintEvent& event) {
    if (receivers_.empty())
        return;
    // The handler may close its window, which drops it from the list.
    const Handler handler = receivers_.back().handler;
    if (handler)
        handler(event);
}

void InstallFingerprintRouter(FingerprintRouter* router) { installedRouter = router; }
FingerprintRouter* InstalledFingerprintRouter() { return installedRouter; }

QString FingerprintStatusText(const QString& code, FingerprintStatus status) {
    const bool recharge = code == kRechargeFingerCode;
    switch (status) {
    case FingerprintStatus::Waiting: return QStringLiteral("请进行指纹压按。。。");
    case FingerprintStatus::Searching:
        // Codes other than recharge and checkout get an empty text here, so their line keeps what
        // it showed.
        return recharge || code == kSwipeFingerCode ? QStringLiteral("请稍后，正在指纹库搜索中。。") : QString();
    case FingerprintStatus::NoMatch: return QStringLiteral("查找失败,请继续压按指纹仪..");
    case FingerprintStatus::Unusable: return QStringLiteral("压按指纹仪无效,请继续..");
    case FingerprintStatus::Accepted:
        return recharge ? QStringLiteral("已成功匹配到该指纹信息！") : QStringLiteral("已成功匹配该指纹信息，请确认是否正确！");
    case FingerprintStatus::Refused:
        return recharge ? QStringLiteral("未匹配到该指纹信息，请继续压按...") : QStringLiteral("未找到该指纹匹配的信息,请继续..");
    }
    return {};
}

QString EnrolNoteText(int stages) { return QStringLiteral("初次登记时需%1次压按手指").arg(stages); }

QString EnrolPressText(int press, bool goodQuality) {
    return QStringLiteral("第%1次压按").arg(press) +
           (goodQuality ? QStringLiteral("(指纹质量良好)") : QStringLiteral("(指纹质量不是太好)"));
}

}  // namespace qarvo
