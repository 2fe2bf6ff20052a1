#pragma once
// This workstation's window options in System.ini, read by the shared form helpers and the staff
// windows alike.

#include <optional>

namespace qarvo {

class SettingsFile;

// Custom font size of the employee and dictionary windows: System.ini Fontcheck/Fontcheck1 on
// gives Font/Font1 (default 9); nothing when off.
std::optional<int> CustomFontSize(const SettingsFile& system);

// Employee window option GXsrfAuto/GXsrfAuto1: the input method follows the field (off for
// codes and phone numbers, on for names and texts).
bool AutoInputMethod(const SettingsFile& system);

}  // namespace qarvo
