#pragma once
// TFkfxxsz: 客房信息设置 — one room, added or modified.

#include "admin/desk_dialog_window.h"
#include "frontdesk/rooms.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;

class TFkfxxsz : public DeskDialog {
    Q_OBJECT
public:
    // |loaded| is the room to modify; nullopt adds rooms until the form is closed.
    TFkfxxsz(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode,
             const std::optional<RoomRecord>& loaded, QWidget* parent = nullptr);

Q_SIGNALS:
    void saved(const QString& code);

private:
    void confirm() override;
    RoomRecord entered() const;

    RoomSetupMode mode_;
    QLineEdit* code_;
    QComboBox* type_;
    QLineEdit* name_;
    QLineEdit* lockNo_;
    QComboBox* area_;
    QLineEdit* tel_;
    QLineEdit* building_;
    QLineEdit* floor_;
    QLineEdit* beds_;
    QLineEdit* roomPrinter_;
    QLineEdit* deskPrinter_;
    QLineEdit* remark_;
    QCheckBox* doorLock_;
};

}  // namespace qarvo
