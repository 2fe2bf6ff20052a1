/*
 * Declares a dialog that keeps a position tree beside a searchable employee grid. Choosing a
 * position or searching leads to a list of EmployeeRow values for showRows, whose optional staff
 * number names the row to select. The add, edit and delete slots work from the current row or tree
 * item.
 */
#pragma once
// TFygzl: 员工资料设置 — the position tree and the employees of the chosen position.

#include <QDialog>

class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct EmployeeRow;
struct Session;

class TFygzl : public QDialog {
    Q_OBJECT
public:
    TFygzl(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without the employee right.
    int exec() override;

private:
    void loadTree();
    void showRows(const std::vector<EmployeeRow>& rows, const QString& select = {});
    void search();
    void positionChosen();
    QString currentStaffNo() const;
    void addEmployee();
    void editEmployee();
    void deleteEmployee();
    void employeeSaved(const QString& staffNo);
    void addPosition(bool asChild);
    void renamePosition();
    void deletePosition();
    void positionEdited(QTreeWidgetItem* item, int column);
    void showTreeMenu(const QPoint& at);

    // These four are held by reference, so the caller's objects must outlive the dialog.
    Database& db_;
    Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QTreeWidget* tree_;
    QLineEdit* search_;
    QStandardItemModel* model_;
    QTableView* grid_;
    bool loading_ = false;
};

}  // namespace qarvo
