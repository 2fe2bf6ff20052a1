#pragma once
// TFFingerIn: 客户指纹提取 — enrolling the finger of the member just issued or modified.

#include <QDialog>

class QLabel;

namespace qarvo {

class Database;
class FingerprintRouter;
class Prompter;
struct FingerprintEvent;

class TFFingerIn : public QDialog {
    Q_OBJECT
public:
    // |db| holds the members.
    TFFingerIn(Database& db, FingerprintRouter& router, Prompter& prompter, const QString& memberKey, const QString& cardNo,
               const QString& name, QWidget* parent = nullptr);
    ~TFFingerIn() override;

    QString prompt() const;

public Q_SLOTS:
    void done(int result) override;

private:
    void handle(const FingerprintEvent& event);
    void stop();

    Database& db_;
    FingerprintRouter& router_;
    Prompter& prompter_;
    QString memberKey_;
    QLabel* prompt_ = nullptr;
    int ticket_ = 0;
};

}  // namespace qarvo
