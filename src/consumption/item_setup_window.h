/*
 * Declares the dialog for maintaining item categories in a tree and the items themselves in a
 * table. Opening goes through exec(), which does the permission check, and requeryItems() refills
 * the table and can be given the code to select. The dialog works on a database, session, folder
 * and prompter that its caller owns.
 */
#pragma once
// TFxfxmsz: 消费项目设置 — the category tree and the item list with their buttons.

#include "consumption/item_categories.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFxfxmsz : public QDialog {
    Q_OBJECT
public:
    TFxfxmsz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    // Checks the item-setup right and logs the opening; refuses at once without it.
    int exec() override;

    void requeryItems(const QString& selectCode = {});

private:
    QWidget* buildTree();
    QWidget* buildItems();
    void loadTree();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const ItemCategory& category);
    std::optional<ItemCategory> currentCategory() const;
    void categoryChanged();
    void addSibling();
    void addChild();
    void startRename();
    void renamed(QTreeWidgetItem* node);
    void deleteCategory();
    void addItem();
    void modifyItem();
    void deleteItem();
    // Hides QWidget::show() for calls made through this type, so the window is opened with exec().
    void show(const QString& message);

    // The four references are not owned and must outlive the dialog.
    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QTreeWidget* tree_;
    QTreeWidgetItem* root_ = nullptr;
    QHash<QString, ItemCategory> categories_;
    bool renaming_ = false;
    QLineEdit* search_;
    QLabel* categoryLabel_;
    QCheckBox* hideStopped_;
    QStandardItemModel* items_;
    QTableView* itemView_;
};

}  // namespace qarvo
