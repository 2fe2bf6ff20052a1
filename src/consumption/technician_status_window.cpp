// 技师状态管理
#include "consumption/technician_status_window.h"

#include "consumption/technician_status.h"
#include "data/prompter.h"
#include "ui/board_tile.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// kIdle and kResting are passed on to SetTechnicianFree and must stay the two texts it accepts.
// kBusy only picks a button colour here.
const QString kBusy = QStringLiteral("忙");
const QString kIdle = QStringLiteral("闲");
const QString kResting = QStringLiteral("休");

QPushButton* stateButton(const QString& caption, const QString& state, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then change
    // the technician's state by pressing one.
    button->setAutoDefault(false);
    button->setMinimumSize(90, 36);
    const QColor fill = TechnicianStateColour(state);
    // qGray weighs red, green and blue 11:16:5 out of 32. Pure blue gives 39 and gets white text,
    // pure yellow gives 215 and gets black.
    const QColor text = qGray(fill.rgb()) < 100 ? QColor(Qt::white) : QColor(Qt::black);
    // The style sheet replaces the native frame, so keyboard focus needs its own, thicker border
    // to stay visible.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #606060; }"
                                         "QPushButton:focus { border: 2px solid #000000; }")
                              .arg(fill.name(), text.name()));
    return button;
}

}  // namespace

TFjsztgl::TFjsztgl(Database& db, Prompter& prompter, const QString& staffNo, const QString& state, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), staffNo_(staffNo) {
    setWindowTitle(QStringLiteral("技师状态管理"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("技师工号："), new QLabel(staffNo, this));
    form->addRow(QStringLiteral("状态："), new QLabel(state, this));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* busy = stateButton(QStringLiteral("转忙"), kBusy, this);
    auto* idle = stateButton(QStringLiteral("转空闲"), kIdle, this);
    auto* resting = stateButton(QStringLiteral("转休假"), kResting, this);
    connect(busy, &QPushButton::clicked, this, &TFjsztgl::makeBusy);
    // A lambda is needed because clicked() carries a bool, not the state text makeFree expects.
    connect(idle, &QPushButton::clicked, this, [this] { makeFree(kIdle); });
    connect(resting, &QPushButton::clicked, this, [this] { makeFree(kResting); });
    for (QPushButton* b : {busy, idle, resting})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // ok tells a cancelled box from an empty entry: cancelling gives nullopt and ends makeBusy
    // silently, while an empty text goes on to SetTechnicianBusy, which refuses it with a message.
    askRoom_ = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString room = QInputDialog::getText(this, QStringLiteral("系统提示   "),
                                                   QStringLiteral("请在下面输入技师所在房间号       "),
                                                   QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(room) : std::nullopt;
    };
}

void TFjsztgl::makeBusy() {
    const auto room = askRoom_();
    if (!room)
        return;
    const OpResult result = SetTechnicianBusy(db_, staffNo_, *room);
    // A refusal leaves the dialog open, so the operator can enter another room or choose another
    // state.
    if (!result) {
        prompter_.tip(result.message);
        return;
    }
    // Emitted only once the new state is written, so a directly connected board that reloads now
    // reads the new state.
    Q_EMIT techniciansChanged();
    accept();
}

void TFjsztgl::makeFree(const QString& state) {
    const OpResult result = SetTechnicianFree(db_, staffNo_, state);
    if (!result) {
        prompter_.tip(result.message);
        return;
    }
    // As in makeBusy, the signal follows the successful write and comes before the dialog closes.
    Q_EMIT techniciansChanged();
    accept();
}

}  // namespace qarvo
