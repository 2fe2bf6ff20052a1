#pragma once
// TFsydxx: 收银点信息 — the code and name of one cashier station.

#include <QDialog>

class QLineEdit;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFsydxx : public QDialog {
    Q_OBJECT
public:
    // Adding: |code| is the proposed one and the window stays open for the next station.
    // Modifying: the code is locked and the window closes once saved.
    TFsydxx(Database& db, const Session& session, Prompter& prompter, bool adding, const QString& code,
            const QString& name, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return code_; }
    QLineEdit* nameField() const { return name_; }
    void confirm();

Q_SIGNALS:
    void saved(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    bool adding_;
    QLineEdit* code_;
    QLineEdit* name_;
};

}  // namespace qarvo
