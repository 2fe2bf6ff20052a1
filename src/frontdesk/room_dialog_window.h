#pragma once
// The small room operation dialogs (change, give back, choose the group to split): F2 confirms,
// and the rooms the operation changed are handed to the board afterwards.

#include <QDialog>
#include <QStringList>

namespace qarvo {

class Database;
class Prompter;
struct Session;

class RoomDialog : public QDialog {
    Q_OBJECT
public:
    QStringList changedRooms() const { return changed_; }

protected:
    RoomDialog(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
        : QDialog(parent), db_(db), session_(session), prompter_(prompter) {}

    void keyPressEvent(QKeyEvent* event) override;
    virtual void confirm() = 0;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QStringList changed_;
};

}  // namespace qarvo
