#pragma once
// TFSqlServer: 客户端数据库配置 — which database this workstation works on.

#include "data/database.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace qarvo {

class ProgramFolder;
class SecretStore;
class Prompter;

class TFSqlServer : public QDialog {
    Q_OBJECT
public:
    TFSqlServer(ProgramFolder& folder, const SecretStore& secrets, Prompter& prompter, QWidget* parent = nullptr);
    // True when new settings were stored and the operator chose to restart on them.
    bool restartRequested() const { return restart_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectAndStore();
    void updateFields();
    ConnectionSettings entered() const;

    ProgramFolder& folder_;
    const SecretStore& secrets_;
    Prompter& prompter_;
    QComboBox* kind_;
    QLineEdit* server_;
    QSpinBox* port_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* database_;
    bool restart_ = false;
};

}  // namespace qarvo
