#pragma once

#include "admin/login.h"
#include "ui/prompt_windows.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qarvo {

class Database;
class ProgramFolder;
struct Session;

// 用户登陆
// exec() returns Accepted only after a successful login; any other way out ends the program.
class TFlogin : public QDialog {
    Q_OBJECT
public:
    TFlogin(Database& db, Session& session, ProgramFolder& folder, InUseElsewhere inUseElsewhere,
            Prompter* prompter = nullptr, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logIn();
    void changePassword();
    void resetPassword();
    QString chosenStaffNo() const;

    Database& db_;
    Session& session_;
    InUseElsewhere inUseElsewhere_;
    Prompter* external_;  // handed on to the windows opened from here
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    std::vector<OperatorEntry> operators_;
    QComboBox* staffNo_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* password_ = nullptr;
};

}  // namespace qarvo
