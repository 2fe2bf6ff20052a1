/*
 * Declares a page that owns the list of rules on show and a dialog that enters one rule for a
 * fixed position and level. The page opens the dialog and reloads once it is accepted; the dialog
 * reports nothing back but its result code.
 */
#pragma once
// 售卡提成设置: the card-sale rules page of the commission settings window, and its entry dialog
// TFsktcxx (售卡提成信息).

#include "admin/desk_dialog_window.h"
#include "staff/card_commission_rules.h"
#include "staff/commission_plans.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class CardCommissionPage : public QWidget {
    Q_OBJECT
public:
    CardCommissionPage(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

    void reload();
    void setRule();
    void deleteRule();
    QListWidget* positionList() const { return positions_; }
    QListWidget* levelList() const { return levels_; }
    QTableView* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Held by reference, so database, session and prompter must outlive the page.
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QListWidget* positions_;
    QListWidget* levels_;
    QStandardItemModel* model_;
    QTableView* grid_;
    // The rules behind the grid, in grid order; deleteRule looks up the chosen row here.
    std::vector<CardRuleRow> rows_;
};

class TFsktcxx : public DeskDialog {
    Q_OBJECT
public:
    TFsktcxx(Database& db, const Session& session, Prompter& prompter, const CodeName& position, const CodeName& level,
             QWidget* parent = nullptr);

private:
    void confirm() override;

    // Copies of the caller's choice, fixed for the life of the dialog; only their codes go into
    // the saved rule.
    CodeName position_;
    CodeName level_;
    QComboBox* cardType_;
    QComboBox* type_;
    QLineEdit* amount_;
    QComboBox* occasion_;
};

}  // namespace qarvo
