/*
 * Declares a list window and the entry form it opens. The form reports each stored unit with
 * added(), and the list answers with requery(). Both hold the database, session and prompter by
 * reference, so those must outlive them.
 */
#pragma once
// TFjldw: 计量单位设置 — the units of measure; TFjldwxx: its entry form.

#include <QDialog>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFjldw : public QDialog {
    Q_OBJECT
public:
    TFjldw(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    void requery();

private:
    void add();
    void remove();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    // Owned by the dialog through Qt's parent relation.
    QStandardItemModel* model_;
    QTableView* view_;
};

class TFjldwxx : public QDialog {
    Q_OBJECT
public:
    TFjldwxx(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

Q_SIGNALS:
    void added();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QLineEdit* name_;
};

}  // namespace qarvo
