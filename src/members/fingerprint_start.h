#pragma once
// Starting the fingerprint engine when the main window opens with AFINGER on, and the check of the
// repair dialog ("软件自动检测问题").

#include "data/result.h"
#include "members/fingerprint_matcher.h"
#include "members/fingerprint_router.h"
#include "members/fingerprint_templates.h"

#include <memory>

namespace qarvo {

class Database;
class ProgramFolder;

// The engine the workstation's settings name.
std::unique_ptr<FingerprintMatcher> MakeFingerprintMatcher(FingerprintBackend backend);

struct FingerprintStart {
    FingerprintStartCode code = FingerprintStartCode::Ready;
    QString message;  // the start's message box; empty when ready
    std::unique_ptr<FingerprintMatcher> matcher;  // kept while ready
    std::unique_ptr<FingerprintRouter> router;    // over |matcher|, while ready
    GalleryLoad gallery;
};

// The key file (without it while templates exist: NoDriver, nothing else is tried), then the
// device, then every stored template into the gallery.
FingerprintStart StartFingerprints(Database& db, const ProgramFolder& folder, std::unique_ptr<FingerprintMatcher> matcher);

// The repair dialog's check, step by step: the key file, the engine the settings name, the device.
// A failed step gives its start message (a missing key file is named); success is empty.
// |running| says the program's engine is already started, so its device is not opened twice.
OpResult CheckFingerprintSetup(Database& db, ProgramFolder& folder, bool running);

}  // namespace qarvo
