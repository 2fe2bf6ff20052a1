#pragma once
// TFcjjf: 积分冲减 — points added or deducted by hand.

#include "admin/session.h"

#include <QDialog>

class QLineEdit;
class QTextEdit;

namespace qarvo {

class MemberHeader;
struct PointsLookup;
class Database;
class Prompter;
class ProgramFolder;

class TFcjjf : public QDialog {
    Q_OBJECT
public:
    TFcjjf(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void findMember();
    void save();
    QLineEdit* cardField() const;
    QLineEdit* amountField() const { return amount_; }
    QTextEdit* remarkField() const { return remark_; }
    QString fingerprintStatus() const;

private:
    bool showMember(const PointsLookup& lookup);
    bool takeFingerprint(const QString& memberKey);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    MemberHeader* header_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QTextEdit* remark_ = nullptr;
};

}  // namespace qarvo
