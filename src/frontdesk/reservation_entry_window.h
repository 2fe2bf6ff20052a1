/*
 * Declares the dialog that edits one reservation together with its booked rooms. It is meant to be
 * run with exec and asked for its results afterwards: savedId and changedRooms are filled only by
 * a successful save and stay empty if the dialog is closed without one.
 */
#pragma once
// TFydfjdj: 预订房间登记 — enters or edits one reservation and the rooms it books.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFydfjdj : public QDialog {
    Q_OBJECT
public:
    // |id| empty: a new reservation.
    TFydfjdj(Database& db, const Session& session, Prompter& prompter, const QString& id, QWidget* parent = nullptr);
    QString savedId() const { return savedId_; }
    QStringList changedRooms() const { return changed_; }

private:
    void confirm();
    void fillRooms(const QStringList& keep);

    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    // Emptied by the constructor if no such reservation can be loaded; from then on the entry
    // counts as new.
    QString id_;
    QLineEdit* phone_;
    QLineEdit* name_;
    QLineEdit* telephone_;
    QDateTimeEdit* arrival_;
    QSpinBox* persons_;
    QSpinBox* wake_;
    QSpinBox* hold_;
    QComboBox* way_;
    QPlainTextEdit* remark_;
    QStandardItemModel* rooms_;
    QTableView* roomGrid_;
    QPushButton* ok_ = nullptr;
    QString savedId_;
    // Rooms whose reserved state the save changed, both newly booked and released ones; rooms kept
    // from before are not in it.
    QStringList changed_;
};

}  // namespace qarvo
