/*
 * Declares the dialog whose widgets hold the settings of one batch; confirm() reads them all at
 * once, and added() reports back to the opener.
 */
#pragma once
// TFpltjkf: 批量添加客房 — a numbered range of rooms at once.

#include "admin/desk_dialog_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFpltjkf : public DeskDialog {
    Q_OBJECT
public:
    TFpltjkf(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

Q_SIGNALS:
    // Emitted once per successful batch, so it can come several times while the window is open.
    void added();

private:
    void confirm() override;

    // Qt's parent-child ownership deletes the widgets.
    QLineEdit* letter_;
    QLineEdit* start_;
    QLineEdit* end_;
    QComboBox* type_;
    QComboBox* area_;
    QLineEdit* building_;
    QLineEdit* floor_;
    QLineEdit* beds_;
    QLineEdit* deskPrinter_;
    QLineEdit* roomPrinter_;
    QCheckBox* doorLock_;
    QCheckBox* skipFours_;
    QCheckBox* skipSevens_;
    QRadioButton* letterBefore_;
    QRadioButton* letterAfter_;
    QCheckBox* deleteEarlier_;
};

}  // namespace qarvo
