/*
 * Two small dialogs that take room numbers, run ChangeRoom or ReturnRoom under a wait cursor and
 * close only on success. On failure they show the message and return the cursor to a field for
 * another try. On success they store the trimmed room codes in changed_ before accept(), so
 * changedRooms() is filled when the dialog closes. F2 comes from RoomDialog; Enter is wired field
 * by field in the constructors.
 */
#include "frontdesk/room_change_window.h"

#include "data/prompter.h"
#include "frontdesk/room_groups.h"
#include "frontdesk/room_return.h"
#include "ui/button_row.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QLabel* titlePanel(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    return title;
}

// The hourglass while the operation runs.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each set needs its own restore. Pairing them in
    // constructor and destructor holds on every way out of the block, an exception included.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

// A source given by the caller is filled in but stays editable. The focus starts in the first
// field that still needs input: the target if the source is known, otherwise the source.
TFghsp::TFghsp(Database& db, const Session& session, Prompter& prompter, const QString& source, QWidget* parent)
    : RoomDialog(db, session, prompter, parent) {
    setWindowTitle(QStringLiteral("更换房间"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titlePanel(QStringLiteral(" 更换房间"), this));
    auto* form = new QFormLayout;
    source_ = new QLineEdit(source, this);
    source_->setObjectName(QStringLiteral("source"));
    target_ = new QLineEdit(this);
    target_->setObjectName(QStringLiteral("target"));
    for (QLineEdit* field : {source_, target_})
        field->setMaxLength(20);
    form->addRow(QStringLiteral("原 房 间："), source_);
    form->addRow(QStringLiteral("目标房间："), target_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this, {{QStringLiteral("确定[F2]"), [this] { confirm(); }}, {QStringLiteral("取消[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    // Enter in the source field moves on, and Enter in the target field confirms. qOverload picks
    // the setFocus without arguments, as returnPressed supplies none.
    connect(source_, &QLineEdit::returnPressed, target_, qOverload<>(&QWidget::setFocus));
    connect(target_, &QLineEdit::returnPressed, this, &TFghsp::confirm);
    (source.isEmpty() ? source_ : target_)->setFocus();
}

void TFghsp::confirm() {
    RoomChangeOutcome outcome;
    {
        // The block ends before any message is shown, so the normal cursor is back when the user
        // has to answer. That is why outcome is declared outside it.
        BusyCursor busy;
        outcome = ChangeRoom(db_, session_, source_->text(), target_->text());
    }
    if (!outcome.result) {
        // The dialog stays open with both entries kept, and the focus goes to the target only if
        // ChangeRoom named it; every other failure leads to the source.
        prompter_.tip(outcome.result.message);
        (outcome.focus == RoomChangeField::Target ? target_ : source_)->setFocus();
        return;
    }
    // Both rooms are listed because a move affects the one left and the one taken, so both tiles
    // need redrawing.
    changed_ = {source_->text().trimmed(), target_->text().trimmed()};
    accept();
}

// With a single field there is no next one to go to, so Enter confirms at once.
TFtsp::TFtsp(Database& db, const Session& session, Prompter& prompter, const QString& room, QWidget* parent)
    : RoomDialog(db, session, prompter, parent) {
    setWindowTitle(QStringLiteral("退房间"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titlePanel(QStringLiteral(" 退房间"), this));
    auto* form = new QFormLayout;
    room_ = new QLineEdit(room, this);
    room_->setObjectName(QStringLiteral("room"));
    room_->setMaxLength(20);
    form->addRow(QStringLiteral("房间号："), room_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this, {{QStringLiteral("确定[F2]"), [this] { confirm(); }}, {QStringLiteral("取消[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    connect(room_, &QLineEdit::returnPressed, this, &TFtsp::confirm);
    room_->setFocus();
}

// Follows the same steps as TFghsp::confirm with one room: the work runs under the wait cursor,
// and the cursor is restored before a failure is shown.
void TFtsp::confirm() {
    OpResult result;
    {
        BusyCursor busy;
        result = ReturnRoom(db_, session_, room_->text());
    }
    if (!result) {
        prompter_.tip(result.message);
        room_->setFocus();
        return;
    }
    // Trimmed here because ReturnRoom was given the text as typed, while the board looks for the
    // bare code.
    changed_ = {room_->text().trimmed()};
    accept();
}

}  // namespace qarvo
