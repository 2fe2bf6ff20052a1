/*
 * Checks the list of input methods built from environment variables and the saving of the chosen
 * one in an ini file. The Environment helper changes process-wide variables and undoes this when
 * the test ends, so later tests see the old values.
 */
#include "admin/input_method.h"

#include "data/settings_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

// Sets environment variables for one test and puts them back afterwards.
class Environment {
public:
    // The old value and whether it was set at all are recorded before the overwrite, because an
    // empty value and an unset variable must be restored differently.
    void set(const char* name, const QByteArray& value) {
        saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
        qputenv(name, value);
    }
    ~Environment() {
        // Undone in reverse: QT_IM_MODULE is set twice below, first to "fcitx" and then to "", and
        // its original value, saved first, has to be written last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            const auto& [name, value, wasSet] = *it;
            wasSet ? qputenv(name, value) : qunsetenv(name);
        }
    }

private:
    std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

}  // namespace

TEST(InputMethod, ListsTheSystemDefaultTheAnnouncedFrameworksAndTheKeyboard) {
    Environment env;
    env.set("QT_IM_MODULE", "fcitx");
    env.set("GTK_IM_MODULE", "ibus");
    env.set("XMODIFIERS", "@im=fcitx");
    // "fcitx" is announced by two variables but listed once, with the "@im=" prefix removed.
    EXPECT_EQ(InstalledInputMethods(QStringLiteral("zh_CN")), (QStringList{"系统默认", "fcitx", "ibus", "zh_CN"}));
    env.set("QT_IM_MODULE", "");
    env.set("GTK_IM_MODULE", "");
    env.set("XMODIFIERS", "");
    EXPECT_EQ(InstalledInputMethods(QString()), QStringList{"系统默认"});
}

TEST(InputMethod, SavedChoiceIsReadBack) {
    QTemporaryDir dir;
    SettingsFile ini(dir.filePath(QStringLiteral("System.ini")));
    const QStringList installed{QStringLiteral("系统默认"), QStringLiteral("fcitx")};
    InputMethodSetting setting = ReadInputMethod(ini, installed);
    EXPECT_EQ(setting.name, QStringLiteral("系统默认"));  // the first installed one
    EXPECT_FALSE(setting.allChinese);

    const OpResult saved = SaveInputMethod(ini, QStringLiteral(" fcitx "), true);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message, QStringLiteral("保存成功！"));
    setting = ReadInputMethod(ini, installed);
    EXPECT_EQ(setting.name, QStringLiteral("fcitx"));
    EXPECT_TRUE(setting.allChinese);

    // A directory with the ini file's name keeps the file from being written, which forces the
    // failure.
    QDir(dir.path()).mkdir(QStringLiteral("blocked.ini"));
    SettingsFile blocked(dir.filePath(QStringLiteral("blocked.ini")));
    EXPECT_EQ(SaveInputMethod(blocked, QStringLiteral("fcitx"), false).message, QStringLiteral("保存失败！"));
}
