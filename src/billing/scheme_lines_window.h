#pragma once
// TFhydjxxsz: VIP等级信息设置 — the per-item lines of the VIP levels or of the discount schemes,
// picked by item or category in the item tree.

#include "billing/discount_schemes.h"
#include "members/vip_levels.h"

#include <QDialog>

class QComboBox;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class Database;
class Prompter;

class TFhydjxxsz : public QDialog {
    Q_OBJECT
public:
    // Lists the levels or schemes of |kind|; |preferredCode| is chosen when it is one of them.
    TFhydjxxsz(Database& db, const Session& session, Prompter& prompter, DiscountKind kind,
               const QString& preferredCode = {}, QWidget* parent = nullptr);

    QComboBox* schemeChoice() const { return schemes_; }
    QTreeWidget* tree() const { return tree_; }
    QTableView* grid() const { return grid_; }

    void setLines();
    void removeLine();
    void removeAll();

private:
    void loadTree();
    void showLines();
    ItemNode node() const;
    QString schemeCode() const;
    void say(const QString& message);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QComboBox* schemes_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    QStandardItemModel* lines_ = nullptr;
    QTableView* grid_ = nullptr;
    std::vector<SchemeLineRow> shown_;
};

}  // namespace qarvo
