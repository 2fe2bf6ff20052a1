#pragma once
// TFbmgl: 区域维护 — the cashier areas; TFbmxx: 区域维护设置 — one area's entry dialog.

#include "admin/desk_dialog_window.h"
#include "staff/areas.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFbmgl : public QDialog {
    Q_OBJECT
public:
    TFbmgl(Database& db, Session& session, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without the area right.
    int exec() override;

private:
    void reload(const QString& code = {});
    QString currentCode() const;
    void addArea();
    void editArea();
    void deleteArea();

    // Held by reference in both dialogs, so these objects must outlive them.
    Database& db_;
    Session& session_;
    Prompter& prompter_;
    QStandardItemModel* model_;
    QTableView* grid_;
};

class TFbmxx : public DeskDialog {
    Q_OBJECT
public:
    TFbmxx(Database& db, Session& session, Prompter& prompter, EntryMode mode, const Area& area, QWidget* parent = nullptr);

Q_SIGNALS:
    // Sent after each successful save with the trimmed code; in Add mode possibly many times
    // before closing.
    void saved(const QString& code);

private:
    void confirm() override;

    EntryMode mode_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* head_;
    QComboBox* state_;
};

}  // namespace qarvo
