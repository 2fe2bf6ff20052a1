/*
 * Reads two workstation options from the settings file, each with false as its default; a custom
 * font size of zero or less becomes 9.
 */
#include "data/window_options.h"

#include "data/settings_file.h"

namespace qarvo {

std::optional<int> CustomFontSize(const SettingsFile& system) {
    if (!system.flag(QStringLiteral("Fontcheck"), QStringLiteral("Fontcheck1"), false))
        return std::nullopt;
    const int size = system.integer(QStringLiteral("Font"), QStringLiteral("Font1"), 9);
    return size > 0 ? size : 9;
}

bool AutoInputMethod(const SettingsFile& system) {
    return system.flag(QStringLiteral("GXsrfAuto"), QStringLiteral("GXsrfAuto1"), false);
}

}  // namespace qarvo
