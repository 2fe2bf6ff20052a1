#pragma once
// The small room operation dialogs (change, give back, merge, choose the group to split): the rooms
// the operation changed are handed to the board afterwards.

#include "admin/desk_dialog_window.h"

#include <QStringList>

namespace qarvo {

// Header only, so without Q_OBJECT: nothing here needs the meta-object.
class RoomDialog : public DeskDialog {
public:
    QStringList changedRooms() const { return changed_; }

protected:
    using DeskDialog::DeskDialog;

    QStringList changed_;
};

}  // namespace qarvo
