/*
 * Fits the shared code-and-name form to room types: the overrides supply the write and the
 * proposed code, both working on the database held here.
 */
#pragma once
// TFkflxxx: 客房类型信息 — one room type, added or renamed.

#include "frontdesk/code_name_form_window.h"
#include "frontdesk/rooms.h"

namespace qarvo {

class Database;
class Prompter;

class TFkflxxx : public CodeNameForm {
    Q_OBJECT
public:
    TFkflxxx(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode, const QString& code = {},
             const QString& name = {}, QWidget* parent = nullptr);

private:
    // Its result also tells whether the name field caused the refusal.
    SaveOutcome save() override;
    QString proposeCode() override;

    Database& db_;
    const Session& session_;
};

}  // namespace qarvo
