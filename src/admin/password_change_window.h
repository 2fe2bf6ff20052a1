/*
 * Declares the dialog in which the current operator changes the login password; confirm() passes
 * the three entries on and closes the window on success.
 */
#pragma once

#include "ui/prompt_windows.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;

// 修改当前操作员登陆密码
class TFmmxg : public QDialog {
    Q_OBJECT
public:
    TFmmxg(Database& db, const QString& staffNo, Prompter* prompter = nullptr, QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    QString staffNo_;
    // Declared before prompter_, which may be bound to it in the constructor.
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    QLineEdit* old_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirmation_ = nullptr;
};

}  // namespace qarvo
