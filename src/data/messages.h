#pragma once
// Messages shared by many operations, in the system's own words.

#include <QString>

namespace qarvo {

inline const QString kNoRightText = QStringLiteral("没有可操作的权限！");
inline const QString kNoRowText = QStringLiteral("没有可操作的信息！");
inline const QString kOperationFailedText = QStringLiteral("操作失败！");
inline const QString kNotInstalledText = QStringLiteral("该功能尚未安装！");

// The notice of a function whose window is not part of this build yet.
inline QString NotInstalledText(const QString& function) { return function + QStringLiteral("功能尚未安装！"); }

}  // namespace qarvo
