/*
 * Declares the entry dialog for a batch of rooms. The user's input goes through confirm(), and
 * added() tells the opener that rooms were written.
 */
#pragma once
// TFpltjkf: 批量添加客房 — a numbered range of rooms at once.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace qarvo {

class Database;
class Prompter;
struct Session;

class TFpltjkf : public QDialog {
    Q_OBJECT
public:
    TFpltjkf(Database& db, const Session& session, Prompter& prompter, QWidget* parent = nullptr);

Q_SIGNALS:
    void added();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    // Held by reference, not owned: the database, session and prompter must outlive the dialog.
    Database& db_;
    const Session& session_;
    Prompter& prompter_;
    QLineEdit* letter_;
    QLineEdit* start_;
    QLineEdit* end_;
    QComboBox* type_;
    QComboBox* area_;
    QLineEdit* building_;
    QLineEdit* floor_;
    QLineEdit* beds_;
    QLineEdit* deskPrinter_;
    QLineEdit* roomPrinter_;
    QCheckBox* doorLock_;
    QCheckBox* skipFours_;
    QCheckBox* skipSevens_;
    QRadioButton* letterBefore_;
    QRadioButton* letterAfter_;
    QCheckBox* deleteEarlier_;
    // Text fields and lists in the order Enter and Tab visit them.
    QList<QWidget*> order_;
};

}  // namespace qarvo
