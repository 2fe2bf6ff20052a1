/*
 * Shows the system parameters in a dialog and passes the edited set on to be saved. The
 * constructor builds the pages and loads the stored values through display; gather turns the
 * widgets back into a SystemParameters, and save submits that. Rounding, precision and SMS channel
 * are kept as members beside their widgets, and the show methods redraw the widgets from them.
 */
#pragma once
// 系统参数设置: the first page, "系统常用参数设置". The second page (data maintenance) is added by the
// maintenance windows.

#include "admin/parameters.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFxtcssz : public QDialog {
    Q_OBJECT
public:
    // |prompter| defaults to the message boxes; |fingerprintHelp| opens the fingerprint
    // troubleshooting window after a save with fingerprints on.
    TFxtcssz(Database& db, ProgramFolder& folder, Session& session, Prompter* prompter = nullptr,
             std::function<void()> fingerprintHelp = {}, QWidget* parent = nullptr);
    ~TFxtcssz() override;

    // The tab widget belongs to the dialog; callers may use it but must not delete it.
    QTabWidget* pages() const { return pages_; }
    // What is on screen now, saved or not.
    SystemParameters gather() const;
    void save();

private:
    QWidget* buildCommonPage();
    void display(const SystemParameters& p);
    void showRounding();
    void showPrecision();
    void showChannel(SmsChannel channel);

    Database& db_;
    ProgramFolder& folder_;
    Session& session_;
    // Empty when the caller supplied a prompter; it exists only to own the default one.
    std::unique_ptr<Prompter> ownPrompter_;
    // The one to use in either case; never null once the constructor has set it.
    Prompter* prompter_;
    std::function<void()> fingerprintHelp_;

    // These three hold the real choice, including the states no button stands for. The initial
    // values last only until the constructor calls display.
    Rounding rounding_ = Rounding::None;
    Precision precision_ = Precision::Cents;
    SmsChannel channel_ = SmsChannel::Modem;

    QTabWidget* pages_ = nullptr;
    QComboBox* station_ = nullptr;
    QCheckBox* halfUp_ = nullptr;
    QCheckBox* cutOff_ = nullptr;
    QCheckBox* roundUp_ = nullptr;
    QCheckBox* toYuan_ = nullptr;
    QCheckBox* toJiao_ = nullptr;
    QSpinBox* returnLimit_ = nullptr;
    QCheckBox* maskCards_ = nullptr;
    QSpinBox* cleaning_ = nullptr;
    QCheckBox* points_ = nullptr;
    QSpinBox* yuanPerPoint_ = nullptr;
    QCheckBox* icCards_ = nullptr;
    QCheckBox* fingerprint_ = nullptr;
    QCheckBox* typedCommission_ = nullptr;
    QCheckBox* openingAmount_ = nullptr;
    QCheckBox* openingPoints_ = nullptr;
    QCheckBox* stock_ = nullptr;
    QCheckBox* sms_ = nullptr;
    QLineEdit* signature_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QRadioButton* viaModem_ = nullptr;
    QRadioButton* viaPlatform_ = nullptr;
    QStackedWidget* channelPages_ = nullptr;
    QSpinBox* modemPort_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* rating_ = nullptr;
};

}  // namespace qarvo
