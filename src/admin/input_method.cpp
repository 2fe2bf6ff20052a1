/*
 * Collects the input method names to offer and keeps the chosen one in the settings file.
 * ReadInputMethod() takes a list such as InstalledInputMethods() returns and falls back to its
 * first entry.
 */
#include "admin/input_method.h"

#include "data/settings_file.h"

#include <QtGlobal>

namespace qarvo {

QStringList InstalledInputMethods(const QString& keyboardLocale) {
    QStringList names{kSystemDefaultInputMethod};
    auto add = [&names](const QString& name) {
        const QString trimmed = name.trimmed();
        // With "fcitx" already listed, "Fcitx" is dropped and the first spelling stays.
        if (!trimmed.isEmpty() && !names.contains(trimmed, Qt::CaseInsensitive))
            names << trimmed;
    };
    add(qEnvironmentVariable("QT_IM_MODULE"));
    add(qEnvironmentVariable("GTK_IM_MODULE"));
    const QString xmodifiers = qEnvironmentVariable("XMODIFIERS");  // "@im=fcitx"
    const qsizetype at = xmodifiers.indexOf(QLatin1String("@im="));
    // "@im=fcitx" gives at = 0; the four characters of "@im=" are skipped and the name ends before
    // the next '@', leaving "fcitx".
    if (at >= 0)
        add(xmodifiers.mid(at + 4).section(QLatin1Char('@'), 0, 0));
    add(keyboardLocale);
    return names;
}

InputMethodSetting ReadInputMethod(SettingsFile& system, const QStringList& installed) {
    InputMethodSetting setting;
    const QString fallback = installed.isEmpty() ? kSystemDefaultInputMethod : installed.first();
    setting.name = system.text(QStringLiteral("GXsrf"), QStringLiteral("GXsrf1"), fallback).trimmed();
    // A key that is present but blank counts as unset too.
    if (setting.name.isEmpty())
        setting.name = fallback;
    setting.allChinese = system.flag(QStringLiteral("GXclose"), QStringLiteral("GXclose1"), false);
    return setting;
}

OpResult SaveInputMethod(SettingsFile& system, const QString& name, bool allChinese) {
    // The flag is written only after the name has been set successfully; a failure of either gives
    // the failure text.
    if (system.setText(QStringLiteral("GXsrf"), QStringLiteral("GXsrf1"), name.trimmed()) &&
        system.setFlag(QStringLiteral("GXclose"), QStringLiteral("GXclose1"), allChinese))
        return OpResult::success(QStringLiteral("保存成功！"));
    return OpResult::failure(QStringLiteral("保存失败！"));
}

}  // namespace qarvo
