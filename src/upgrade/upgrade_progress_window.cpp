// Caption "升级程序".
#include "upgrade/upgrade_progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qarvo::upgrade {

// The labels and bars take this dialog as their parent, so Qt deletes them with it.
UpgradeProgressWindow::UpgradeProgressWindow(QWidget* parent)
    : QDialog(parent), step_(new QLabel(this)), target_(new QLabel(this)), overall_(new QProgressBar(this)),
      busy_(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("升级程序"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    step_->setText(QStringLiteral("正在检查数据库版本…"));
    layout->addWidget(step_);
    layout->addWidget(target_);
    layout->addWidget(overall_);
    busy_->setRange(0, 0);  // moves on its own while a step runs
    busy_->setTextVisible(false);
    layout->addWidget(busy_);
    setMinimumWidth(380);
}

void UpgradeProgressWindow::showStep(int k, int n, const QString& target) {
    step_->setText(QStringLiteral("第 %1 步，共 %2 步").arg(k).arg(n));
    target_->setText(QStringLiteral("正在升级到 V") + target);
    overall_->setRange(0, n);
    // The bar counts finished steps, not the running one, hence k - 1: with k = 3 and n = 10 it
    // stands at 2, and during the last step at 9, so it is not full while work goes on.
    overall_->setValue(k - 1);
}

}  // namespace qarvo::upgrade
