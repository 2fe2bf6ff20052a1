#pragma once
// This workstation's input-method choice (System.ini GXsrf1, GXclose1). Linux has no way to switch
// input methods per text field, so the list holds what can be named: the system default, the
// input-method frameworks the desktop session announces, and the keyboard language.

#include "data/result.h"

#include <QString>
#include <QStringList>

namespace qarvo {

class SettingsFile;

inline const QString kSystemDefaultInputMethod = QStringLiteral("系统默认");

// "系统默认" first, then the frameworks named by QT_IM_MODULE, GTK_IM_MODULE and XMODIFIERS, then
// |keyboardLocale| (e.g. "zh_CN") when given. No duplicates.
QStringList InstalledInputMethods(const QString& keyboardLocale);

struct InputMethodSetting {
    QString name;            // GXsrf1; the first installed one when unset
    bool allChinese = false; // GXclose1 "全部使用中文", stored only
};

InputMethodSetting ReadInputMethod(SettingsFile& system, const QStringList& installed);

// "保存成功！" or "保存失败！".
OpResult SaveInputMethod(SettingsFile& system, const QString& name, bool allChinese);

}  // namespace qarvo
