#include "members/fingerprint_matcher.h"

// Built without libfprint (QARVO_WITH_FPRINT off): there is no driver to load. With it,
// libfprint_device.cpp takes this file's place.

namespace qarvo {

namespace {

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

}  // namespace qarvo
