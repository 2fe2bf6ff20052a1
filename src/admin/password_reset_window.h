/*
 * Declares a dialog that takes a staff number and one line edit and acts through confirm(), on a
 * database and session that must outlive it.
 */
#pragma once

#include "ui/prompt_windows.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
struct Session;

// 操作员密码
class TFczycsh : public QDialog {
    Q_OBJECT
public:
    TFczycsh(Database& db, Session& session, const QString& staffNo, Prompter* prompter = nullptr,
             QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    Session& session_;
    QString staffNo_;
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    QLineEdit* code_ = nullptr;
};

}  // namespace qarvo
