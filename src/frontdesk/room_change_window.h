/*
 * Both dialogs share one contract: the constructor may prefill a room code, F2 or the confirm
 * button runs the operation, and changedRooms() tells the caller which rooms were touched once the
 * dialog was accepted.
 */
#pragma once
// TFghsp: " 更换房间" — moves a guest to a free room. TFtsp: " 退房间" — gives an opened room back.

#include <QDialog>
#include <QStringList>

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFghsp : public QDialog {
    Q_OBJECT
public:
    TFghsp(Database& db, const Session& session, Prompter& prompter, const QString& source = {}, QWidget* parent = nullptr);
    QStringList changedRooms() const { return changed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    // Held by reference and not owned: all three must outlive the dialog.
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QLineEdit* source_;
    QLineEdit* target_;
    // Old and new room after a successful change; empty until then.
    QStringList changed_;
};

class TFtsp : public QDialog {
    Q_OBJECT
public:
    TFtsp(Database& db, const Session& session, Prompter& prompter, const QString& room = {}, QWidget* parent = nullptr);
    QStringList changedRooms() const { return changed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QLineEdit* room_;
    QStringList changed_;
};

}  // namespace qarvo
