#pragma once
// TFbjszsyd: 本机所在收银点 — this workstation's cashier station.
// TFsfdyjxz: 收费打印机选择 — this workstation's receipt printer.

#include <QDialog>

class QComboBox;

namespace qarvo {

class Database;
class Prompter;
class SettingsFile;

class TFbjszsyd : public QDialog {
    Q_OBJECT
public:
    TFbjszsyd(Database& db, SettingsFile& system, Prompter& prompter, QWidget* parent = nullptr);
    QComboBox* stations() const { return stations_; }
    void save();

Q_SIGNALS:
    // Saved: the choice takes effect at the next start, so the program ends.
    void restartNeeded();

private:
    SettingsFile& system_;
    Prompter& prompter_;
    QComboBox* stations_;
};

class TFsfdyjxz : public QDialog {
    Q_OBJECT
public:
    TFsfdyjxz(SettingsFile& system, Prompter& prompter, const QStringList& installedPrinters, QWidget* parent = nullptr);
    QComboBox* printers() const { return printers_; }
    void save();

private:
    SettingsFile& system_;
    Prompter& prompter_;
    QComboBox* printers_;
};

}  // namespace qarvo
