#pragma once

#include "ui/prompt_windows.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qarvo {

class Database;
struct Session;

// 安全权限验证
// Clears the session's authorisation when it opens; the caller reads session.authorised after exec().
class TFaqqxyz : public QDialog {
    Q_OBJECT
public:
    TFaqqxyz(Database& db, Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();

    Database& db_;
    Session& session_;
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    QComboBox* staffNo_ = nullptr;
    QLineEdit* password_ = nullptr;
};

}  // namespace qarvo
