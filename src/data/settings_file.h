#pragma once
// One per-workstation settings file (System.ini and its siblings): values by section and key,
// every write goes to the file at once.

#include <QString>
#include <memory>

class QSettings;

namespace qarvo {

class SettingsFile {
public:
    explicit SettingsFile(const QString& path);
    ~SettingsFile();

    QString text(const QString& section, const QString& key, const QString& fallback = {}) const;
    int integer(const QString& section, const QString& key, int fallback = 0) const;
    bool flag(const QString& section, const QString& key, bool fallback = false) const;
    bool contains(const QString& section, const QString& key) const;

    // Each returns false when the file could not be written.
    bool setText(const QString& section, const QString& key, const QString& value);
    bool setInteger(const QString& section, const QString& key, int value);
    bool setFlag(const QString& section, const QString& key, bool value);

    QString path() const { return path_; }

private:
    bool write(const QString& section, const QString& key, const QVariant& value);
    QString path_;
    std::unique_ptr<QSettings> settings_;
};

// The program folder of one workstation: its settings files, database folder and key file.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& path);
    QString path() const { return path_; }
    QString filePath(const QString& relative) const;
    QString databaseFile() const { return filePath(QStringLiteral("database/Qar.dat")); }
    QString defaultBackupFolder() const { return filePath(QStringLiteral("autobak")); }

    SettingsFile& system() { return system_; }        // System.ini
    SettingsFile& basepart() { return basepart_; }    // basepart.ini
    SettingsFile& backPrint() { return backPrint_; }  // BackPrint.ini
    SettingsFile& billPrint() { return billPrint_; }  // BillPrint.ini

private:
    QString path_;
    SettingsFile system_;
    SettingsFile basepart_;
    SettingsFile backPrint_;
    SettingsFile billPrint_;
};

}  // namespace qarvo
