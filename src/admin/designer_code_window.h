#pragma once

#include "ui/prompt_windows.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
struct Session;

// 安全验证码
// exec() returns Accepted when the right code was typed; only then may the caller open the designer.
class TFxtyzm : public QDialog {
    Q_OBJECT
public:
    TFxtyzm(Database& db, Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    Session& session_;
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    QLineEdit* code_ = nullptr;
};

}  // namespace qarvo
