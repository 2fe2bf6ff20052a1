#pragma once
// TFhyqx: 会员取现 — paying money out of a stored-value card.

#include "admin/session.h"
#include "data/money.h"

#include <QDialog>

class QLineEdit;

namespace qarvo {

class MemberHeader;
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
    QLineEdit* cardField() const;
    QLineEdit* amountField() const { return amount_; }
    QString shown(const QString& caption) const;
    QString fingerprintStatus() const;

private:
    bool takeFingerprint(const QString& memberKey);

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    MemberHeader* header_ = nullptr;
    Money balance_;
    QLineEdit* amount_ = nullptr;
};

}  // namespace qarvo
