#pragma once

#include "admin/operators.h"
#include "ui/prompt_windows.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;

namespace qarvo {

class Database;
struct Session;

// 操作员信息
// A new operator when |existing| is null; otherwise that operator, his staff number locked.
class TFczyxx : public QDialog {
    Q_OBJECT
public:
    TFczyxx(Database& db, const Session& session, const OperatorRecord* existing, Prompter* prompter = nullptr,
            QWidget* parent = nullptr);

private:
    void save();

    Database& db_;
    const Session& session_;
    bool isNew_;
    WidgetPrompter ownPrompter_{this};
    Prompter& prompter_;
    QLineEdit* staffNo_ = nullptr;
    QLineEdit* name_ = nullptr;
    QMap<QString, QCheckBox*> boxes_;  // by column
};

}  // namespace qarvo
