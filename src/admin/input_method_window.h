/*
 * Declares a dialog that loads the stored choice when built and saves it on confirm(); the public
 * accessors let outside code reach the two controls.
 */
#pragma once
// 系统输入法设置: this workstation's input method.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;

namespace qarvo {

class Prompter;
class SettingsFile;

class TFxtsrf : public QDialog {
    Q_OBJECT
public:
    explicit TFxtsrf(SettingsFile& system, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    ~TFxtsrf() override;

    QComboBox* choices() const { return choices_; }
    QCheckBox* allChinese() const { return allChinese_; }
    void confirm();

private:
    SettingsFile& system_;
    // Empty when the caller supplied a prompter.
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_;
    QComboBox* choices_;
    QCheckBox* allChinese_;
};

}  // namespace qarvo
