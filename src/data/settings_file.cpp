/*
 * Reads and writes typed values in INI files through QSettings, and groups the four files of one
 * folder. The readers take the stored value as text and convert it, falling back when it does not
 * parse; the setters store text too and share write(), which flushes to disk before reporting the
 * outcome.
 */
#include "data/settings_file.h"

#include <QDir>
#include <QSettings>

namespace qarvo {

namespace {
QString settingsKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }
}  // namespace

SettingsFile::SettingsFile(const QString& path)
    : path_(path), settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
SettingsFile::~SettingsFile() = default;

// The fallback applies only when the key is absent; a key stored with an empty value returns the
// empty text.
QString SettingsFile::text(const QString& section, const QString& key, const QString& fallback) const {
    return settings_->value(settingsKey(section, key), fallback).toString();
}

int SettingsFile::integer(const QString& section, const QString& key, int fallback) const {
    bool ok = false;
    // A missing key reads as empty text and fails the conversion like "12a" does, while " 12 "
    // gives 12.
    const int value = settings_->value(settingsKey(section, key)).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool SettingsFile::flag(const QString& section, const QString& key, bool fallback) const {
    const QString value = settings_->value(settingsKey(section, key)).toString().trimmed().toLower();
    if (value == QLatin1String("1") || value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("0") || value == QLatin1String("false"))
        return false;
    return fallback;
}

bool SettingsFile::contains(const QString& section, const QString& key) const {
    return settings_->contains(settingsKey(section, key));
}

bool SettingsFile::write(const QString& section, const QString& key, const QVariant& value) {
    settings_->setValue(settingsKey(section, key), value);
    // Without sync() QSettings may write later, and status() could not yet show a failed write.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool SettingsFile::setText(const QString& section, const QString& key, const QString& value) {
    return write(section, key, value);
}

bool SettingsFile::setInteger(const QString& section, const QString& key, int value) {
    return write(section, key, QString::number(value));
}

bool SettingsFile::setFlag(const QString& section, const QString& key, bool value) {
    return write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// path_ must stay the first member declared, since the file members are built from it; being
// absolute, it survives a later change of working directory.
ProgramFolder::ProgramFolder(const QString& path)
    : path_(QDir(path).absolutePath()),
      system_(QDir(path_).filePath(QStringLiteral("System.ini"))),
      basepart_(QDir(path_).filePath(QStringLiteral("basepart.ini"))),
      backPrint_(QDir(path_).filePath(QStringLiteral("BackPrint.ini"))),
      billPrint_(QDir(path_).filePath(QStringLiteral("BillPrint.ini"))) {}

QString ProgramFolder::filePath(const QString& relative) const { return QDir(path_).filePath(relative); }

}  // namespace qarvo
