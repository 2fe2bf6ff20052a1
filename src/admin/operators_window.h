/*
 * Declares the window that lists the operators, shows the selected one's permissions and discount
 * rights, and starts every change to them.
 */
#pragma once

#include "admin/operators.h"
#include "ui/prompt_windows.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qarvo {

class Database;
struct Session;

// 操作员设置
class TFczysz : public QDialog {
    Q_OBJECT
public:
    TFczysz(Database& db, Session& session, Prompter* prompter = nullptr, QWidget* parent = nullptr);

private:
    void reload(const QString& keep = {});
    void showCurrent();
    const OperatorRecord* current() const;
    void add();
    void modify();
    void remove();
    void addDiscountRights();
    void removeDiscountRights();
    void showCodes();

    Database& db_;
    Session& session_;
    // As passed in, possibly null; handed on to child windows, while prompter_ is what this window
    // itself uses.
    Prompter* external_;
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    // Index equals grid row; replaced by reload().
    std::vector<OperatorRecord> operators_;
    QTableWidget* grid_ = nullptr;
    QMap<QString, QCheckBox*> boxes_;
    QLabel* rightsHeading_ = nullptr;
    QTableWidget* rights_ = nullptr;
};

}  // namespace qarvo
