#pragma once
// The upgrade's progress window: step k of n, the version being reached, and a busy bar while a
// step runs.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace qarvo::upgrade {

class UpgradeProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpgradeProgressWindow(QWidget* parent = nullptr);
    void showStep(int k, int n, const QString& target);

private:
    QLabel* step_;
    QLabel* target_;
    QProgressBar* overall_;
    QProgressBar* busy_;
};

}  // namespace qarvo::upgrade
