/*
 * Collects a room code, a remark and one of four states, and passes them to SetRoomState as a
 * single request. The window changes no room itself: SetRoomState decides, and can call back to
 * open the authorisation window on top of this one. Up and Down reach stepChoice by two paths, the
 * event filter on the input widgets and the dialog's own key handler. A refusal leaves the window
 * open; success fills changed_ before closing, so changedRooms() stays empty after a cancel.
 */
#include "frontdesk/room_state_window.h"

#include "admin/authorisation_window.h"
#include "data/prompter.h"
#include "frontdesk/room_return.h"
#include "ui/button_row.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qarvo {

TFkfztgl::TFkfztgl(Database& db, Session& session, Prompter& prompter, const QString& room, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("客房状态管理"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    room_ = new QLineEdit(room, this);
    room_->setObjectName(QStringLiteral("room"));
    room_->setMaxLength(20);
    form->addRow(QStringLiteral("客房号[F2]："), room_);
    layout->addLayout(form);
    auto* choiceRow = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* captions[] = {"转空闲", "转维修", "转脏房", "特殊"};
    // The index doubles as the RoomStateChoice value that confirm() casts back, so the captions
    // must keep the order of that enum.
    for (int i = 0; i < 4; ++i) {
        choices_[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        group->addButton(choices_[i], i);
        choiceRow->addWidget(choices_[i]);
    }
    choices_[0]->setChecked(true);
    layout->addLayout(choiceRow);
    layout->addWidget(new QLabel(QStringLiteral("请在下面可输入转态提示"), this));
    remark_ = new QPlainTextEdit(this);
    remark_->setObjectName(QStringLiteral("remark"));
    remark_->setFixedHeight(70);
    layout->addWidget(remark_);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    connect(room_, &QLineEdit::returnPressed, this, &TFkfztgl::confirm);
    // Up and Down step the choice anywhere in the window, the remark box too.
    for (QWidget* w : std::initializer_list<QWidget*>{room_, remark_, choices_[0], choices_[1], choices_[2], choices_[3]})
        w->installEventFilter(this);
    room_->setFocus();
}

// Runs before the watched widget sees the key. Returning true swallows the press, so the remark
// box does not move its cursor and the same press cannot reach keyPressEvent and step twice.
bool TFkfztgl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepChoice();
            return true;
        }
        // These two never belong to a room code.
        if (watched == room_ && (key->text() == QLatin1String("&") || key->text() == QLatin1String("(")))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFkfztgl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: room_->setFocus(); room_->selectAll(); return;
    case Qt::Key_Up:
    case Qt::Key_Down: stepChoice(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Up and Down alike: 转空闲 → 转维修 → 转脏房 → 转空闲; "特殊" stays where it is.
void TFkfztgl::stepChoice() {
    // Checking one button unchecks the others, so the loop must return after the first hit. From
    // 转脏房 (i = 2) the next index is (2 + 1) % 3 = 0; with "特殊" checked nothing matches and the
    // choice stays.
    for (int i = 0; i < 3; ++i) {
        if (choices_[i]->isChecked()) {
            choices_[(i + 1) % 3]->setChecked(true);
            return;
        }
    }
}

void TFkfztgl::confirm() {
    RoomStateRequest request;
    request.room = room_->text();
    request.remark = remark_->toPlainText();
    for (int i = 0; i < 4; ++i)
        if (choices_[i]->isChecked())
            request.choice = static_cast<RoomStateChoice>(i);
    // The callback borrows this window and the session by reference and blocks in exec() until the
    // authorisation window closes.
    const OpResult result = SetRoomState(db_, session_, request, [this] {
        TFaqqxyz authorisation(db_, session_, &prompter_, this);
        authorisation.exec();
    });
    if (!result) {
        prompter_.info(result.message);
        room_->setFocus();
        return;
    }
    // Trimmed, because the request carried the text as typed while callers get the code without
    // surrounding blanks.
    changed_ = {room_->text().trimmed()};
    accept();
}

}  // namespace qarvo
