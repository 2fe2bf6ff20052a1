/*
 * Declares the entry form for a single room type, which closes after a rename but stays open for
 * further additions.
 */
#pragma once
// TFkflxxx: 客房类型信息 — one room type, added or renamed.

#include "frontdesk/rooms.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;

class TFkflxxx : public QDialog {
    Q_OBJECT
public:
    TFkflxxx(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode, const QString& code = {},
             const QString& name = {}, QWidget* parent = nullptr);

Q_SIGNALS:
    // Can fire several times in one Add session, once per stored type, so listeners should not
    // wait for the window to close.
    void saved(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    RoomSetupMode mode_;
    QLineEdit* code_;
    QLineEdit* name_;
};

}  // namespace qarvo
