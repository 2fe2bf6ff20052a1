#pragma once
// TFZwyjjfa: 指纹仪错误解决方案 — checking the fingerprint set-up after the parameters are saved
// with fingerprints on.

#include <QDialog>

class QPushButton;

namespace qarvo {

class Database;
class ProgramFolder;
class Prompter;

class TFZwyjjfa : public QDialog {
    Q_OBJECT
public:
    TFZwyjjfa(Database& db, ProgramFolder& folder, Prompter& prompter, QWidget* parent = nullptr);

    void check();  // "软件自动检测问题"

private:
    Database& db_;
    ProgramFolder& folder_;
    Prompter& prompter_;
    QPushButton* check_ = nullptr;
};

}  // namespace qarvo
