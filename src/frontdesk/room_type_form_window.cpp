// 客房类型信息
#include "frontdesk/room_type_form_window.h"

#include "frontdesk/room_types.h"

#include <QLineEdit>

namespace qarvo {

// Both references are kept, not copied, so database and session must outlive the form.
TFkflxxx::TFkflxxx(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode, const QString& code,
                   const QString& name, QWidget* parent)
    : CodeNameForm(prompter, mode, QStringLiteral("客房类型信息"), parent), db_(db), session_(session) {
    finish({{QStringLiteral("编    码："), code_}, {QStringLiteral("客房类型："), name_}}, code, name, true);
}

// The second value is true only when the name is at fault; a code error and a failure without a
// field both give false.
CodeNameForm::SaveOutcome TFkflxxx::save() {
    const RoomTypeSaveResult result = SaveRoomType(db_, session_, mode_, code_->text(), name_->text());
    return {result.outcome, result.focus == RoomTypeField::Name};
}

// Empty when no code could be proposed.
QString TFkflxxx::proposeCode() { return SuggestRoomTypeCode(db_); }

}  // namespace qarvo
