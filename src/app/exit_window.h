#pragma once
// TFxttc: 确认系统是否退出？ — leave with or without a backup, or stay.

#include "maintenance/exit_choice.h"

#include <QDialog>

namespace qarvo {

class TFxttc : public QDialog {
    Q_OBJECT
public:
    TFxttc(const QString& backupFolder, bool stationMayBackUp, QWidget* parent = nullptr);
    ExitChoice choice() const { return choice_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(ExitChoice choice);
    ExitChoice choice_ = ExitChoice::Cancel;
    bool mayBackUp_;
};

}  // namespace qarvo
