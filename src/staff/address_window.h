#pragma once
// TFdzlbxz: 地址列表选择 — the address tree; choosing a node hands its full text to the caller.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;

class TFdzlbxz : public QDialog {
    Q_OBJECT
public:
    TFdzlbxz(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);
    // The chosen address once exec() returned Accepted.
    QString address() const { return address_; }

private:
    void loadTree();
    QString currentCode() const;
    void addNode(bool asChild);
    void renameCurrent();
    void deleteCurrent();
    void choose();
    void find(const QString& text);
    void nameEdited(QTreeWidgetItem* item, int column);
    void showMenu(const QPoint& at);

    Database& db_;
    Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QTreeWidget* tree_;
    QLineEdit* search_;
    QCheckBox* noQuestion_;
    QString address_;
    bool loading_ = false;
};

}  // namespace qarvo
