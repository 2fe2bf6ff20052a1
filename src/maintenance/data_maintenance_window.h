/*
 * Lays out three groups of controls and joins them to the maintenance functions. The builders
 * create the widgets once, during construction; each action then reads the current widget state,
 * calls the function behind it and shows the result.
 */
#pragma once
// The page "系统数据维护" of the parameter window.

#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;
struct Session;

class DataMaintenancePage : public QWidget {
    Q_OBJECT
public:
    // |endProgram| runs after a successful restore (the program must start again).
    DataMaintenancePage(Database& db, ProgramFolder& folder, Session& session, Prompter& prompter,
                        std::function<void()> endProgram = {}, QWidget* parent = nullptr);

    void maintainMembers();   // "确认初始化"
    void chooseFolder();      // "选择"
    void saveFolder();        // "确认保存"
    void backUp();            // "数据备份"
    void restore();           // "数据恢复"
    void clearBills();        // "确认清除"

    // These give access to widgets the page's widget tree owns, so callers must not delete them or
    // keep them beyond the page.
    QCheckBox* resetBox() const { return resetBox_; }
    QLineEdit* resetCard() const { return resetCard_; }
    QCheckBox* deleteBox() const { return deleteBox_; }
    QLineEdit* deleteCard() const { return deleteCard_; }
    QLineEdit* folderField() const { return folderField_; }
    QCheckBox* clearBox() const { return clearBox_; }

private:
    QWidget* buildMembers();
    QWidget* buildFolder();
    QWidget* buildClearing();

    // Held by reference and not owned.
    Database& db_;
    ProgramFolder& folder_;
    Session& session_;
    Prompter& prompter_;
    // When empty, restore() ends the application itself.
    std::function<void()> endProgram_;
    // Null only until the builders have run in the constructor.
    QCheckBox* resetBox_ = nullptr;
    QLineEdit* resetCard_ = nullptr;
    QCheckBox* deleteBox_ = nullptr;
    QLineEdit* deleteCard_ = nullptr;
    QLineEdit* folderField_ = nullptr;
    QCheckBox* clearBox_ = nullptr;
    QDateEdit* fromDate_ = nullptr;
    QTimeEdit* fromTime_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    QTimeEdit* toTime_ = nullptr;
};

}  // namespace qarvo
