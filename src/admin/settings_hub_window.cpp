// 系统设置
#include "admin/settings_hub_window.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qarvo {

namespace {
const QString kSystemTitle = QStringLiteral("足疗管理系统");
}

// The session is kept by reference, so it must outlive the window, and later changes to its
// permissions are seen here. Child widgets belong to their Qt parents and need no delete.
TFxtsz::TFxtsz(const Session& session, HubOpeners openers, QWidget* parent)
    : QDialog(parent), session_(session), openers_(std::move(openers)) {
    setWindowTitle(QStringLiteral("系统设置"));
    auto* layout = new QVBoxLayout(this);

    auto* menus = new QMenuBar(this);
    QMenu* other = menus->addMenu(QStringLiteral("其它功能"));
    other->addAction(QStringLiteral("修改操作员密码"));
    serverSettings_ = other->addAction(QStringLiteral("服务器配置参数"));
    initialisation_ = other->addAction(QStringLiteral("系统初始化"));
    layout->setMenuBar(menus);

    auto* title = new QLabel(kSystemTitle, this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* grid = new QGridLayout;
    int index = 0;
    for (const HubButtonInfo& info : HubButtons()) {
        auto* b = new QPushButton(info.caption, this);
        b->setMinimumSize(140, 56);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then
        // open a setup window.
        b->setAutoDefault(false);
        const HubButton which = info.button;
        connect(b, &QPushButton::clicked, this, [this, which] { open(which); });
        buttons_[which] = b;
        // Four buttons to a row: index 5 goes to row 1, column 1.
        grid->addWidget(b, index / 4, index % 4);
        ++index;
    }
    layout->addLayout(grid);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(kSystemTitle, status), 1);
    status->addWidget(new QLabel(HubOperatorText(session_.operatorNo), status), 1);
    clock_ = new QLabel(status);
    status->addWidget(clock_, 2);
    layout->addWidget(status);

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TFxtsz::tick);
    timer->start(1000);
    // Shows the time at once, since the first timeout is a second away. Both calls must stay below
    // the code that creates the clock, buttons and menu actions they use.
    tick();
    applyPermissions();
}

void TFxtsz::tick() { clock_->setText(HubClockText(QDateTime::currentDateTime())); }

// A button is greyed out without permission or without an opener, while the two menu items
// disappear altogether.
void TFxtsz::applyPermissions() {
    for (auto& [which, b] : buttons_)
        b->setEnabled(MayOpen(which, session_.permissions) && openers_.count(which) > 0);
    serverSettings_->setVisible(ServerSettingsItemVisible(session_.permissions));
    initialisation_->setVisible(InitialisationItemVisible(session_.permissions));
}

// The operator's permissions may have changed since the window was built, so they are applied
// again at each showing.
void TFxtsz::showEvent(QShowEvent* event) {
    applyPermissions();
    QDialog::showEvent(event);
}

// The permission is tested again here, so opening does not depend on the button's enabled state.
void TFxtsz::open(HubButton which) {
    if (!MayOpen(which, session_.permissions))
        return;
    const auto opener = openers_.find(which);
    // An entry can exist and still hold an empty function, and calling that would throw.
    if (opener == openers_.end() || !opener->second)
        return;
    opener->second(this);
}

void TFxtsz::keyPressEvent(QKeyEvent* event) {
    // A key that stands for a button is consumed even when the operator may not open it. Other
    // keys go on to QDialog, which closes on Escape.
    if (HubButtonForKey(event->text())) {
        if (const auto allowed = HubButtonToOpen(event->text(), session_.permissions))
            open(*allowed);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
