#pragma once
// TFhyfk: 会员发卡 — issuing a new card (add mode) and modifying a member (edit mode).

#include "admin/session.h"
#include "members/card_issue.h"
#include "members/members.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
class ProgramFolder;

class TFhyfk : public QDialog {
    Q_OBJECT
public:
    // |current| is the member to modify in edit mode.
    TFhyfk(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, MemberEntryMode mode,
           const std::optional<Member>& current = std::nullopt, QWidget* parent = nullptr);

    void confirm();
    QLineEdit* field(const QString& caption) const;
    QComboBox* cardType() const { return cardType_; }
    QComboBox* level() const { return level_; }
    QString issuedMemberId() const { return issuedMemberId_; }

Q_SIGNALS:
    // A card was issued or changed: lists of members refresh while the window stays open.
    void memberSaved(const QString& memberId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const Member& m);
    void cardTypeChanged();
    void readCard();
    void enrolFinger(const QString& memberKey);
    MemberDraft draft() const;

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    MemberEntryMode mode_;
    QString memberId_;
    QString issuedMemberId_;
    std::map<QString, QLineEdit*> fields_;
    QComboBox* sex_ = nullptr;
    QComboBox* level_ = nullptr;
    QComboBox* cardType_ = nullptr;
    QComboBox* state_ = nullptr;
    QComboBox* salesperson_ = nullptr;
    QCheckBox* discount_ = nullptr;
    QCheckBox* points_ = nullptr;
    QCheckBox* overdraft_ = nullptr;
    QCheckBox* setPassword_ = nullptr;
    bool balanceEditable_ = false;
    bool pointsEditable_ = false;
};

}  // namespace qarvo
