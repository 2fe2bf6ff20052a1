/*
 * Checks how the font size and input method options are read from a settings file in a temporary
 * folder, changing one key at a time.
 */
#include "data/settings_file.h"
#include "staff/staff_common.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

TEST(StaffWindowOptions, CustomFontSizeOnlyWhenSwitchedOn) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    SettingsFile& ini = folder.system();
    EXPECT_FALSE(CustomFontSize(ini));
    ini.setInteger(QStringLiteral("Font"), QStringLiteral("Font1"), 14);
    EXPECT_FALSE(CustomFontSize(ini));  // a size alone does nothing
    ini.setFlag(QStringLiteral("Fontcheck"), QStringLiteral("Fontcheck1"), true);
    // The fallback 0 makes a missing size fail the comparison.
    EXPECT_EQ(CustomFontSize(ini).value_or(0), 14);
    ini.setText(QStringLiteral("Font"), QStringLiteral("Font1"), QString());
    // Switched on with an empty size, the result is 9, not an absent value.
    EXPECT_EQ(CustomFontSize(ini).value_or(0), 9);

    EXPECT_FALSE(AutoInputMethod(ini));
    ini.setFlag(QStringLiteral("GXsrfAuto"), QStringLiteral("GXsrfAuto1"), true);
    EXPECT_TRUE(AutoInputMethod(ini));
}
