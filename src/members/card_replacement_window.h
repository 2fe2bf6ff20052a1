#pragma once
// TFhykgh: 会员卡更换 — a member moves to a new card number, serial and password.

#include "members/member_header_window.h"

#include <map>

namespace qarvo {

class TFhykgh : public MemberWindow {
    Q_OBJECT
public:
    TFhykgh(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void findOldCard(const QString& text);
    void confirm();
    QLineEdit* field(const QString& caption) const { return fields_.at(caption); }

private:
    std::map<QString, QLineEdit*> fields_;
};

}  // namespace qarvo
