/*
 * Asks how to leave the program and hands the answer back as an ExitChoice. Buttons and keys both
 * end in choose(), which stores the answer and closes the dialog, so a caller reads choice() after
 * exec() returns. The dialog only asks; it makes no backup itself. Until something is chosen the
 * answer is Cancel, which also covers closing by the title bar.
 */
#include "app/exit_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFxttc::TFxttc(const QString& backupFolder, bool stationMayBackUp, QWidget* parent)
    : QDialog(parent), mayBackUp_(stationMayBackUp) {
    setWindowTitle(QStringLiteral("确认系统是否退出？"));
    auto* layout = new QVBoxLayout(this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("备份路径："), this));
    auto* path = new QLineEdit(backupFolder, this);
    path->setReadOnly(true);
    path->setMinimumWidth(360);
    pathRow->addWidget(path);
    layout->addLayout(pathRow);
    auto* warning = new QLabel(
        QStringLiteral("注意：win7不要备份到系统盘;一定要设置超级管理员身份运行(最好也兼容xp sp3),否则可能导致备份不成功！"), this);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(warning);
    auto* buttons = new QHBoxLayout;
    auto* backup = new QPushButton(QStringLiteral("备份退出[F3]"), this);
    auto* direct = new QPushButton(QStringLiteral("直接退出[F4]"), this);
    auto* cancel = new QPushButton(QStringLiteral("放弃[Esc]"), this);
    backup->setVisible(stationMayBackUp);
    connect(backup, &QPushButton::clicked, this, [this] { choose(ExitChoice::Backup); });
    connect(direct, &QPushButton::clicked, this, [this] { choose(ExitChoice::Direct); });
    connect(cancel, &QPushButton::clicked, this, [this] { choose(ExitChoice::Cancel); });
    buttons->addStretch();
    buttons->addWidget(backup);
    buttons->addWidget(direct);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Enter pressed outside the other buttons leaves without a backup.
    direct->setDefault(true);
}

void TFxttc::choose(ExitChoice choice) {
    choice_ = choice;
    if (choice == ExitChoice::Cancel)
        reject();
    else
        accept();
}

void TFxttc::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: choose(ExitChoice::Cancel); return;
    case Qt::Key_F3:
        // Without the backup right the button is hidden, so F3 must do nothing as well. The key is
        // still consumed here and not passed on to QDialog.
        if (mayBackUp_)
            choose(ExitChoice::Backup);
        return;
    case Qt::Key_F4: choose(ExitChoice::Direct); return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace qarvo
