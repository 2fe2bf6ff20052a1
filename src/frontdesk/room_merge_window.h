#pragma once
// TFhbsp: 合并房间 — puts open rooms into one checkout group: the left grid lists the open rooms,
// the right tree the group to make, under a blinking red line naming its main room.

#include "frontdesk/room_dialog_window.h"
#include "frontdesk/room_merge.h"

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTimer;
class QTreeWidget;

namespace qarvo {

class TFhbsp : public RoomDialog {
    Q_OBJECT
public:
    TFhbsp(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search();
    void addCurrent();
    void confirm() override;
    void showTree();

    MergeTree tree_;
    QLineEdit* search_;
    QStandardItemModel* rooms_;
    QTableView* grid_;
    QTreeWidget* treeView_;
    QLabel* rootLine_;
    QTimer* blink_;
};

}  // namespace qarvo
