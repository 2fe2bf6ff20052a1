#pragma once
// TFspqysz: 手牌区域设置 — the hand-tag areas; TFspqyxx: 手牌区域信息 — one area.

#include "frontdesk/code_name_form_window.h"
#include "frontdesk/rooms.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFspqysz : public QDialog {
    Q_OBJECT
public:
    TFspqysz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);
    int exec() override;
    void requery(const QString& selectCode = {});

private:
    void add();
    void modify();
    void remove();

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QCheckBox* hideClosed_;
    QStandardItemModel* model_;
    QTableView* view_;
};

class TFspqyxx : public CodeNameForm {
    Q_OBJECT
public:
    // The defaults stand for a blank, open area, so a caller that adds one can stop at the mode.
    TFspqyxx(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode, const QString& code = {},
             const QString& name = {}, bool open = true, QWidget* parent = nullptr);

private:
    SaveOutcome save() override;
    QString proposeCode() override;

    Database& db_;
    const Session& session_;
    QComboBox* state_;
};

}  // namespace qarvo
