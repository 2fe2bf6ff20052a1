/*
 * Declares the list window and the form it opens for one text. TFxtsmsz owns the loaded lists and
 * passes them to TFbzsm, which answers with saved() after each successful write.
 */
#pragma once
// TFxtsmsz: 系统说明设置 (titled 常用备注设置) — the remark texts by list; TFbzsm: 备注说明 — one text.

#include "admin/desk_dialog_window.h"
#include "consumption/remarks.h"

#include <QDialog>

class QComboBox;
class QTreeWidget;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;

class TFxtsmsz : public QDialog {
    Q_OBJECT
public:
    TFxtsmsz(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    // Refuses at once (with the message) without the remark-setup right.
    int exec() override;

    // Reloads the texts of the selected list; an empty |selectId| asks for no particular row.
    void requery(const QString& selectId = {});

private:
    QString currentList() const;
    void add();
    void modify();
    void remove();

    Database& db_;
    // Held by reference, as are the database and the prompter, so all three must outlive the
    // window.
    const Session& session_;
    Prompter& prompter_;
    std::vector<RemarkList> lists_;
    QTreeWidget* listView_;
    QStandardItemModel* model_;
    QTableView* view_;
};

class TFbzsm : public DeskDialog {
    Q_OBJECT
public:
    TFbzsm(Database& db, const Session& session, Prompter& prompter, RemarkFormMode mode,
           const std::vector<RemarkList>& lists, const QString& listCode, const QString& id = {},
           const QString& text = {}, QWidget* parent = nullptr);

Q_SIGNALS:
    // Carries the list the text was saved under, which can differ from the one the form was opened
    // with.
    void saved(const QString& listCode);

private:
    void confirm() override;

    RemarkFormMode mode_;
    // The row to update in modify mode; add mode leaves it empty, since SaveRemark draws a new
    // number.
    QString id_;
    QComboBox* list_;
    QPlainTextEdit* text_;
};

}  // namespace qarvo
