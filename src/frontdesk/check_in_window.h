#pragma once
// TFkfdj: 新开房间登记 — opens a free room for a guest.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFkfdj : public QDialog {
    Q_OBJECT
public:
    // |reservation|: the arriving reservation, marked arrived with the check-in.
    TFkfdj(Database& db, Session& session, Prompter& prompter, const QString& room, const QString& roomTypeName,
           QWidget* parent = nullptr, const QString& reservation = {});
    // After Accepted: whether the operator asked to book consumption at once ("开房并加单[F8]").
    bool openConsumption() const { return openConsumption_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm(bool thenConsume);
    bool lookUpAttendant();

    Database& db_;
    Session& session_;
    Prompter& prompter_;
    QLineEdit* room_;
    QLineEdit* ticket_;
    QLineEdit* attendant_;
    QLabel* attendantName_;
    QSpinBox* persons_;
    QPlainTextEdit* remark_;
    QString reservation_;
    bool openConsumption_ = false;
    bool showingRefusal_ = false;
};

}  // namespace qarvo
