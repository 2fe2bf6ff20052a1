/*
 * Brings the engine up in a fixed order: key, device, gallery, router. A step that fails ends the
 * start with a code and its message, and the matcher passed in is destroyed. The repair check goes
 * through the same key and device steps, but loads no gallery and drops the matcher it made.
 */
#include "members/fingerprint_start.h"

#include "data/settings_file.h"
#include "members/fingerprint_simulator.h"

#include <QDir>

namespace qarvo {

namespace {

FingerprintStart failed(FingerprintStartCode code) {
    FingerprintStart start;
    start.code = code;
    start.message = FingerprintStartMessage(code);
    return start;
}

}  // namespace

std::unique_ptr<FingerprintMatcher> MakeFingerprintMatcher(FingerprintBackend backend) {
    if (backend == FingerprintBackend::Simulated)
        return std::make_unique<SimulatedMatcher>();
    return MakeLibFprintMatcher();
}

FingerprintStart StartFingerprints(Database& db, const ProgramFolder& folder, std::unique_ptr<FingerprintMatcher> matcher) {
    const FingerprintKeyLookup key = OpenFingerprintKey(db, folder.filePath(kFingerprintKeyFile));
    if (!key.key || !matcher)
        return failed(FingerprintStartCode::NoDriver);
    if (const FingerprintStartCode code = matcher->start(); code != FingerprintStartCode::Ready)
        return failed(code);
    FingerprintStart start;
    // Loaded before the router exists, so no window can begin identification against a half-filled
    // gallery.
    start.gallery = LoadFingerprintGallery(db, *key.key, *matcher);
    // The router refers to the matcher object itself, which stays where it is when the unique_ptr
    // is moved on the next line.
    start.router = std::make_unique<FingerprintRouter>(*matcher, *key.key);
    start.matcher = std::move(matcher);
    return start;
}

OpResult CheckFingerprintSetup(Database& db, ProgramFolder& folder, bool running) {
    const QString keyFile = folder.filePath(kFingerprintKeyFile);
    // This can also mend the set-up: with no key file and no stored templates, the call creates a
    // key and the check goes on.
    if (!OpenFingerprintKey(db, keyFile).key)
        return OpResult::failure(FingerprintStartMessage(FingerprintStartCode::NoDriver) + QStringLiteral("\n缺少文件：") +
                                 QDir::toNativeSeparators(keyFile));
    if (running)
        return OpResult::success();
    const auto matcher = MakeFingerprintMatcher(ReadFingerprintBackend(folder.system()));
    if (const FingerprintStartCode code = matcher->start(); code != FingerprintStartCode::Ready)
        return OpResult::failure(FingerprintStartMessage(code));
    return OpResult::success();
}

}  // namespace qarvo
