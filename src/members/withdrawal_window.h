/*
 * Declares a dialog for paying money out of a member's card. It keeps the member's key and balance
 * between calls, next to the input fields and a map of labels looked up by caption.
 */
#pragma once
// TFhyqx: 会员取现 — paying money out of a stored-value card.

#include "admin/session.h"
#include "data/money.h"

#include <QDialog>
#include <map>

class QLabel;
class QLineEdit;

namespace qarvo {

class FingerprintLine;
struct Member;
class Database;
class Prompter;
class ProgramFolder;

class TFhyqx : public QDialog {
    Q_OBJECT
public:
    // |db| is the connection holding the members.
    TFhyqx(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void loadCard(const QString& cardNo);
    void confirm();
    QLineEdit* cardField() const { return card_; }
    QLineEdit* amountField() const { return amount_; }
    QString shown(const QString& caption) const;
    QString fingerprintStatus() const;

private:
    void readCard();
    void showMember(const Member& m);
    bool takeFingerprint(const QString& memberKey);

    // These four are held by reference, so the caller must keep them alive as long as the dialog.
    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QString memberId_;
    Money balance_;
    // The widget pointers start null, and the two accessors return them without a check.
    QLineEdit* card_ = nullptr;
    QLineEdit* amount_ = nullptr;
    FingerprintLine* finger_ = nullptr;
    std::map<QString, QLabel*> shown_;
};

}  // namespace qarvo
