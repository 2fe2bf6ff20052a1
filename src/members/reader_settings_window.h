/*
 * Edits a copy of the card reader settings. The constructor loads settings_ from the settings file
 * and fills the widgets, and save gathers them into a new ReaderSettings. The dialog closes with
 * success only when SaveReaderSettings accepts the values.
 */
#pragma once
// TFICCSSZ: IC卡参数设置 — this workstation's card reader.

#include "members/card_reader.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qarvo {

class Prompter;
class SecretStore;
class SettingsFile;

class TFICCSSZ : public QDialog {
    Q_OBJECT
public:
    TFICCSSZ(SettingsFile& system, const SecretStore& secrets, Prompter& prompter, QWidget* parent = nullptr);

    void save();  // "确定退出"
    QCheckBox* kindBox(int kind) const { return kinds_.at(kind); }
    QComboBox* port() const { return port_; }
    QLineEdit* baud() const { return baud_; }
    QLineEdit* code() const { return code_; }
    QComboBox* backend() const { return backend_; }

private:
    SettingsFile& system_;
    const SecretStore& secrets_;
    Prompter& prompter_;
    ReaderSettings settings_;
    // Indexed by the value of CardKind; at() in kindBox throws for an index outside the array.
    std::array<QCheckBox*, 4> kinds_{};
    QComboBox* port_ = nullptr;
    QLineEdit* baud_ = nullptr;
    QComboBox* backend_ = nullptr;
    QLineEdit* pcscReader_ = nullptr;
    QLineEdit* cardFile_ = nullptr;
    QLineEdit* code_ = nullptr;
};

}  // namespace qarvo
