#pragma once
// TFspxx: 房间信息 — asks which room's group to split. TFspcf: 房间拆分 — moves members of that
// group to a list and splits them off. TFjzspcf: 房间查看 — the same for the checkout's group.

#include "frontdesk/room_dialog_window.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class Database;
class Prompter;
struct MergeOutcome;
struct Session;

class TFspxx : public RoomDialog {
    Q_OBJECT
public:
    TFspxx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

private:
    void confirm() override;

    QLineEdit* room_;
};

// The tree of a group and the list of the members to split off.
class GroupSplitDialog : public QDialog {
    Q_OBJECT
public:
    QStringList splitRooms() const { return split_; }

protected:
    GroupSplitDialog(Database& db, const Session& session, Prompter& prompter, const QString& group, const QString& title,
                     QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    // The split itself: with or without the split right.
    virtual bool runSplit(const QStringList& rooms) = 0;
    // Shows the split's message; whether it went through.
    bool shown(const MergeOutcome& outcome);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QString group_;

private:
    void moveToList(QTreeWidgetItem* item);
    void confirm();

    QTreeWidget* tree_;
    QListWidget* list_;
    QStringList split_;
};

class TFspcf : public GroupSplitDialog {
    Q_OBJECT
public:
    TFspcf(Database& db, const Session& session, Prompter& prompter, const QString& group, QWidget* parent = nullptr);

protected:
    bool runSplit(const QStringList& rooms) override;
};

class TFjzspcf : public GroupSplitDialog {
    Q_OBJECT
public:
    TFjzspcf(Database& db, const Session& session, Prompter& prompter, const QString& group, QWidget* parent = nullptr);

protected:
    bool runSplit(const QStringList& rooms) override;
};

}  // namespace qarvo
