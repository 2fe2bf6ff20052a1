#pragma once
// The desk's small entry and operation dialogs: the database, session and prompter they work
// with, and their keys. F2 confirms; with an Enter order, Enter moves on along it.

#include <QDialog>
#include <QList>

namespace qarvo {

class Database;
class Prompter;
struct Session;

class DeskDialog : public QDialog {
    Q_OBJECT
protected:
    // What Enter does in the last field of the Enter order.
    enum class LastEnter { Stays, Confirms };

    DeskDialog(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
        : QDialog(parent), db_(db), session_(session), prompter_(prompter) {}

    // Without an order Enter keeps the dialog's own meaning.
    void setEnterOrder(const QList<QWidget*>& order, LastEnter last);

    void keyPressEvent(QKeyEvent* event) override;
    virtual void confirm() = 0;

    Database& db_;
    const Session& session_;
    Prompter& prompter_;

private:
    QList<QWidget*> enterOrder_;
    LastEnter lastEnter_ = LastEnter::Stays;
};

}  // namespace qarvo
