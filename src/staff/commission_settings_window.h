#pragma once
// TFygtcsz: 员工提成设置 — service commission plans by item, position and customer class, and the
// card-sale rules on a second page.

#include "staff/commission_plans.h"

#include <QDialog>

class QListWidget;
class QStandardItemModel;
class QTableView;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class CardCommissionPage;
class Database;
class Prompter;
struct Session;

class TFygtcsz : public QDialog {
    Q_OBJECT
public:
    TFygtcsz(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    // Refuses to open without the commission right; logs the opening.
    int exec() override;

    QTreeWidget* tree() const { return tree_; }
    QListWidget* positionList() const { return positions_; }
    QListWidget* classList() const { return classes_; }
    QTableView* grid() const { return grid_; }
    CardCommissionPage* cardPage() const { return cardPage_; }

    void setPlan();
    void deleteRow();
    void deleteAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPlanPage();
    void loadTree();
    PlanScope currentScope() const;
    CodeName chosenPosition() const;
    CodeName chosenClass() const;
    void reload();

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QTabWidget* pages_;
    QTreeWidget* tree_;
    QTreeWidgetItem* root_ = nullptr;
    QListWidget* positions_;
    QListWidget* classes_;
    QStandardItemModel* model_;
    QTableView* grid_;
    CardCommissionPage* cardPage_;
    std::vector<PlanGridRow> rows_;
};

}  // namespace qarvo
