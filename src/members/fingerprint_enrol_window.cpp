// 客户指纹提取
#include "members/fingerprint_enrol_window.h"

#include "data/prompter.h"
#include "members/fingerprint_router.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qarvo {

// The engine is claimed while the window is being built: the router starts an enrolment and
// returns a ticket, and events then reach handle() until stop() gives the ticket back. The labels
// have to exist before open() is called, because handle() writes to prompt_.
TFFingerIn::TFFingerIn(Database& db, FingerprintRouter& router, Prompter& prompter, const QString& memberKey, const QString& cardNo,
                       const QString& name, QWidget* parent)
    : QDialog(parent), db_(db), router_(router), prompter_(prompter), memberKey_(memberKey) {
    setWindowTitle(QStringLiteral("客户指纹提取"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号："), new QLabel(cardNo, this));
    form->addRow(QStringLiteral("会员姓名："), new QLabel(name, this));
    layout->addLayout(form);
    layout->addWidget(new QLabel(EnrolNoteText(router_.matcher().stages()), this));
    prompt_ = new QLabel(kEnrolPromptText, this);
    prompt_->setObjectName(QStringLiteral("prompt"));
    prompt_->setMinimumWidth(360);
    prompt_->setStyleSheet(QStringLiteral("color: #0000a0; font-weight: bold;"));
    layout->addWidget(prompt_);
    auto* escape = new QLabel(QStringLiteral("[Esc]关闭该窗口,放弃指纹提取！"), this);
    escape->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(escape);
    const auto opened = router_.open(kEnrolFingerCode, [this](const FingerprintEvent& event) { handle(event); });
    // Kept even when the device refused: open() has registered the window by then, so the ticket
    // still has to be closed.
    ticket_ = opened.ticket;
    if (!opened.started)
        prompter_.info(kNoFingerDeviceText);
}

TFFingerIn::~TFFingerIn() { stop(); }

QString TFFingerIn::prompt() const { return prompt_->text(); }

// Runs from done() and again from the destructor; zeroing the ticket turns the second call into a
// no-op. Router tickets start at 1, which leaves 0 free to mean none.
void TFFingerIn::stop() {
    if (ticket_ != 0)
        router_.close(ticket_);
    ticket_ = 0;
}

// QDialog's accept() and reject(), and so Esc, end here, which hands the engine back before the
// dialog finishes.
void TFFingerIn::done(int result) {
    stop();
    QDialog::done(result);
}

void TFFingerIn::handle(const FingerprintEvent& event) {
    switch (event.kind) {
    case FingerprintEvent::Kind::Press: prompt_->setText(EnrolPressText(event.press, event.goodQuality)); break;
    case FingerprintEvent::Kind::EnrolFailed:
        prompt_->setText(prompt_->text() + QStringLiteral("[提取失败]"));
        // The next press starts a new enrolment.
        if (!router_.restart(ticket_))
            prompter_.info(kNoFingerDeviceText);
        break;
    case FingerprintEvent::Kind::Enrolled: {
        prompt_->setText(prompt_->text() + QStringLiteral("[提取成功]"));
        const OpResult saved = SaveEnrolledTemplate(db_, router_.key(), router_.matcher(), memberKey_, event.templateBytes);
        prompter_.info(saved.message);
        // A saved template closes the window from inside its own event handler, through accept(),
        // done() and stop(). After a failed save the engine is idle, so a new enrolment must be
        // started for the member to press again.
        if (saved) {
            accept();
        } else if (!router_.restart(ticket_)) {
            prompter_.info(kNoFingerDeviceText);
        }
        break;
    }
    default: break;
    }
}

}  // namespace qarvo
