#pragma once
// TFhydj: 会员等级设置及参数设定 — VIP levels and non-card discount schemes, each page a tree of
// headers beside the grid of their per-item lines.

#include "members/vip_levels.h"

#include <QDialog>
#include <QWidget>

class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qarvo {

class Database;
class Prompter;

// One page: the levels ("VIP") or the schemes ("NORMAL").
class DiscountHeaderPage : public QWidget {
    Q_OBJECT
public:
    DiscountHeaderPage(Database& db, const Session& session, Prompter& prompter, DiscountKind kind, QWidget* parent);

    void loadTree(const QString& selectCode = {});
    HeaderSelection selection() const;
    QTreeWidget* tree() const { return tree_; }
    QTableView* grid() const { return grid_; }

    void addHeader();
    void modifyHeader();
    void deleteHeader();
    void editLines();
    void deleteLine();

private:
    void showLines();
    void renamed(QTreeWidgetItem* node);
    void say(const QString& message);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    DiscountKind kind_;
    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    QStandardItemModel* lines_ = nullptr;
    QTableView* grid_ = nullptr;
};

class TFhydj : public QDialog {
    Q_OBJECT
public:
    TFhydj(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);
    DiscountHeaderPage* page(DiscountKind kind) const { return kind == DiscountKind::Vip ? levels_ : schemes_; }

private:
    DiscountHeaderPage* levels_ = nullptr;
    DiscountHeaderPage* schemes_ = nullptr;
};

}  // namespace qarvo
