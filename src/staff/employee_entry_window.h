#pragma once
// TFygzlxx: 员工资料信息 — one employee's entry dialog, with photo and address picker.

#include "staff/employees.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;

class TFygzlxx : public QDialog {
    Q_OBJECT
public:
    // Edit mode loads |staffNo|; add mode proposes the next staff number.
    TFygzlxx(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, EntryMode mode,
             const QString& staffNo = {}, QWidget* parent = nullptr);

Q_SIGNALS:
    void saved(const QString& staffNo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void reloadEducation();
    void load(const QString& staffNo);
    void save();
    void resetForNext();
    void pickAddress();
    void moreEducation();
    void addPhotoFromFile();
    void clearPhoto();
    void takePhoto();
    void showPhoto();
    void setPhoto(const QByteArray& jpeg);

    Database& db_;
    Session& session_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    EntryMode mode_;

    QComboBox* position_;
    QLineEdit* name_;
    QLineEdit* staffNo_;
    QComboBox* sex_;
    QDateEdit* birth_;
    QLineEdit* initials_;
    QLineEdit* address_;
    QLineEdit* mobile_;
    QLineEdit* phone_;
    QComboBox* education_;
    QComboBox* state_;
    QLineEdit* remark_;
    QLabel* photo_;

    PhotoChange photoChange_;
    QByteArray shownPhoto_;  // what the photo area holds; empty when nothing is shown
    bool storedPhotoUnreadable_ = false;
};

}  // namespace qarvo
