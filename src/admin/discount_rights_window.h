/*
 * Declares the dialog that loads the grantable schemes into a tick grid when constructed and
 * writes the selection back when confirmed.
 */
#pragma once

#include "admin/discount_rights.h"
#include "ui/prompt_windows.h"

#include <QDialog>

class QTableWidget;

namespace qarvo {

class Database;
struct Session;

// 添加折扣权限
// The operator's discount rights become exactly the ticked schemes.
class TFtjzkqx : public QDialog {
    Q_OBJECT
public:
    TFtjzkqx(Database& db, const Session& session, const QString& staffNo, const QString& operatorName, Prompter* prompter = nullptr,
             QWidget* parent = nullptr);

private:
    void confirm();

    Database& db_;
    const Session& session_;
    QString staffNo_;
    // Must stay above prompter_, which may be bound to it in the constructor.
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    // In grid row order.
    std::vector<GrantableScheme> schemes_;
    QTableWidget* grid_ = nullptr;
};

}  // namespace qarvo
