/*
 * Turns a start result into the text shown to the operator, and a settings value into the choice
 * of engine, without touching a device.
 */
#include "members/fingerprint_matcher.h"

#include "data/settings_file.h"

namespace qarvo {

QString FingerprintStartMessage(FingerprintStartCode code) {
    switch (code) {
    case FingerprintStartCode::Ready: return {};
    case FingerprintStartCode::NoDriver: return QStringLiteral("指纹仪驱动加载错误，请重新安装驱动后重新启动本软件！");
    case FingerprintStartCode::NotConnected: return QStringLiteral("请检查指纹仪连接是否正确，确认连接正确后重新启动本软件！");
    case FingerprintStartCode::NotPresent: return QStringLiteral("指定的指纹仪不存在！");
    }
    return {};
}

FingerprintBackend ReadFingerprintBackend(const SettingsFile& system) {
    const QString name = system.text(kFingerprintSection, QStringLiteral("Backend")).trimmed().toLower();
    // Case and outer spaces do not matter, so " Simulated " selects the simulator; any other text,
    // a misspelling included, gives LibFprint.
    return name == QStringLiteral("simulated") ? FingerprintBackend::Simulated : FingerprintBackend::LibFprint;
}

}  // namespace qarvo
