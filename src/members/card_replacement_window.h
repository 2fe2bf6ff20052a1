#pragma once
// TFhykgh: 会员卡更换 — a member moves to a new card number, serial and password.

#include "admin/session.h"

#include <QDialog>
#include <map>

class QLineEdit;

namespace qarvo {

class MemberHeader;
class Database;
class Prompter;
class ProgramFolder;

class TFhykgh : public QDialog {
    Q_OBJECT
public:
    TFhykgh(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void findOldCard(const QString& text);
    void confirm();
    QLineEdit* field(const QString& caption) const { return fields_.at(caption); }

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    MemberHeader* header_ = nullptr;
    std::map<QString, QLineEdit*> fields_;
};

}  // namespace qarvo
