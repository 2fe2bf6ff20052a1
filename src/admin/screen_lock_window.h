/*
 * Declares the lock dialog, whose reject() and closeEvent() both depend on the single flag
 * unlocked_.
 */
#pragma once

#include "ui/prompt_windows.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;

namespace qarvo {

class Database;
struct Session;

// 系统锁屏
// Stays open until the logged-in operator's password unlocks it.
class TFxtsp : public QDialog {
    Q_OBJECT
public:
    TFxtsp(Database& db, Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);
    bool unlocked() const { return unlocked_; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void unlock();
    void blink();

    Database& db_;
    Session& session_;
    // Must stay ahead of prompter_: members are initialised in this order, and the reference may
    // bind to this object.
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    QLineEdit* password_ = nullptr;
    QLabel* pictureA_ = nullptr;
    QLabel* pictureB_ = nullptr;
    QTimer* blinkTimer_ = nullptr;
    // Set only by unlock() after a correct password, and not reset afterwards.
    bool unlocked_ = false;
};

}  // namespace qarvo
