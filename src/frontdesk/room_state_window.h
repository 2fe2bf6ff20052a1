#pragma once
// TFkfztgl: 客房状态管理 — sets a room free, under repair, to be cleaned or special by hand.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFkfztgl : public QDialog {
    Q_OBJECT
public:
    TFkfztgl(Database& db, Session& session, Prompter& prompter, const QString& room = {}, QWidget* parent = nullptr);
    QStringList changedRooms() const { return changed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();
    void stepChoice();

    Database& db_;
    Session& session_;
    Prompter& prompter_;
    QLineEdit* room_;
    QRadioButton* choices_[4];
    QPlainTextEdit* remark_;
    QStringList changed_;
};

}  // namespace qarvo
