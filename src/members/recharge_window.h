#pragma once
// TFhycz: 储值卡充值 — adding money to a stored-value card.

#include "admin/session.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qarvo {

class MemberHeader;
class Database;
class Prompter;
class ProgramFolder;
enum class CardEntry;

class TFhycz : public QDialog {
    Q_OBJECT
public:
    // |db| is the connection holding the members.
    TFhycz(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void loadCard(const QString& cardNo, CardEntry entry);
    void confirm();
    void reprint();
    QLineEdit* cardField() const;
    QLineEdit* cashField() const { return cash_; }
    QLineEdit* creditField() const { return credit_; }
    QString shown(const QString& caption) const;  // a read-only field's text by its caption
    QString fingerprintStatus() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool takeFingerprint(const QString& memberKey);
    void cashEdited();
    void clearMember();

    Database& db_;
    const Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    MemberHeader* header_ = nullptr;
    double ratio_ = 1;
    QLineEdit* cash_ = nullptr;
    QLineEdit* credit_ = nullptr;
    QLineEdit* bonus_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QComboBox* introducer_ = nullptr;
    QComboBox* method_ = nullptr;
    QCheckBox* print_ = nullptr;
    QCheckBox* closeAfter_ = nullptr;
};

}  // namespace qarvo
