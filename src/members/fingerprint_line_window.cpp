#include "members/fingerprint_line_window.h"

#include "members/fingerprint_router.h"

#include <QDialog>

namespace qarvo {

FingerprintLine::FingerprintLine(const QString& code, Load load, QWidget* parent)
    : QLabel(parent), code_(code), load_(std::move(load)), router_(InstalledFingerprintRouter()) {
    setObjectName(QStringLiteral("fingerprintLine"));
    setStyleSheet(QStringLiteral("color: #0000a0;"));
    if (!router_) {
        hide();
        return;
    }
    setText(FingerprintStatusText(code_, FingerprintStatus::Waiting));
    // Errors of the device are not shown here: the card field still works.
    ticket_ = router_->open(code_, [this](const FingerprintEvent& event) { handle(event); }).ticket;
    if (auto* dialog = qobject_cast<QDialog*>(parent ? parent->window() : nullptr))
        connect(dialog, &QDialog::finished, this, &FingerprintLine::stop);
}

FingerprintLine::~FingerprintLine() { stop(); }

void FingerprintLine::stop() {
    if (router_ && ticket_ != 0)
        router_->close(ticket_);
    ticket_ = 0;
}

void FingerprintLine::handle(const FingerprintEvent& event) {
    const auto show = [this](FingerprintStatus status) {
        if (const QString text = FingerprintStatusText(code_, status); !text.isEmpty())
            setText(text);
    };
    switch (event.kind) {
    case FingerprintEvent::Kind::Image: show(FingerprintStatus::Searching); break;
    case FingerprintEvent::Kind::NoMatch: show(FingerprintStatus::NoMatch); break;
    case FingerprintEvent::Kind::Unusable: show(FingerprintStatus::Unusable); break;
    case FingerprintEvent::Kind::Matched:
        show(load_ && load_(event.memberKey) ? FingerprintStatus::Accepted : FingerprintStatus::Refused);
        break;
    default: break;
    }
}

}  // namespace qarvo
