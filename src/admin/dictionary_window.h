/*
 * The list dialog opens the entry dialog and listens to its signal; both borrow the database and
 * prompter by reference, so these must outlive the windows.
 */
#pragma once
// TFJkzdxx: 字典信息 — the names of one dictionary kind; TFjkzdxxsz: 字典信息设置 — typing new ones.

#include <QDialog>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFJkzdxx : public QDialog {
    Q_OBJECT
public:
    TFJkzdxx(Database& db, ProgramFolder& folder, Prompter& prompter, const QString& kind, QWidget* parent = nullptr);

private:
    void reload(const QString& name = {});
    void addNames();
    void deleteCurrent();

    Database& db_;
    // Kept to be passed on to the entry window, whose constructor needs it for the font.
    ProgramFolder& folder_;
    Prompter& prompter_;
    QString kind_;
    QStandardItemModel* model_;
    QTableView* grid_;
};

class TFjkzdxxsz : public QDialog {
    Q_OBJECT
public:
    TFjkzdxxsz(Database& db, ProgramFolder& folder, Prompter& prompter, const QString& kind, QWidget* parent = nullptr);

Q_SIGNALS:
    // Emitted once per stored name, while the window is still open.
    void added(const QString& name);

private:
    void confirm();

    Database& db_;
    Prompter& prompter_;
    QString kind_;
    QLineEdit* name_;
};

}  // namespace qarvo
