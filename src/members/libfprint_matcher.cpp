#include "members/fingerprint_matcher.h"

#ifdef QARVO_WITH_FPRINT
#include "members/libfprint_device.h"
#endif

namespace qarvo {

#ifndef QARVO_WITH_FPRINT

namespace {

// Built without libfprint: there is no driver to load.
class MissingLibFprint : public FingerprintMatcher {
public:
    FingerprintStartCode start() override { return FingerprintStartCode::NoDriver; }
    int stages() const override { return 0; }
    bool beginEnrolment() override { return false; }
    bool beginIdentification() override { return false; }
    void cancel() override {}
    bool enrolling() const override { return false; }
    void replace(const QString&, const QByteArray&) override {}
    void remove(const QString&) override {}
    int gallerySize() const override { return 0; }
};

}  // namespace

std::unique_ptr<FingerprintMatcher> MakeLibFprintMatcher() { return std::make_unique<MissingLibFprint>(); }
bool LibFprintBuiltIn() { return false; }

#else

std::unique_ptr<FingerprintMatcher> MakeLibFprintMatcher() { return std::make_unique<LibFprintMatcher>(); }
bool LibFprintBuiltIn() { return true; }

#endif

}  // namespace qarvo
