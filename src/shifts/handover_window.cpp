/*
 * The handover dialog: it shows the open shift, takes the cash count and starts the handover, the
 * trial print or the reprint. exec() runs start() first, which stores the period that refresh,
 * confirm and printPreview then share. Each change to the count that parses goes through refresh,
 * which rebuilds the report and replaces the view and both cash figures together. Buttons and
 * function keys end in the same three slots, and confirm closes the dialog once the shift is
 * recorded.
 */
#include "shifts/handover_window.h"

#include "data/prompter.h"
#include "shifts/handover_preview_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFczyjb::TFczyjb(Database& db, const Session& session, Prompter& prompter, const QString& printerName, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), printerName_(printerName) {
    setWindowTitle(QStringLiteral("操作员交班"));
    resize(760, 680);
    preview_ = new HandoverPreview(this);
    cashDue_ = new QLabel(this);
    cashDue_->setObjectName(QStringLiteral("cashDue"));
    cashCounted_ = new QLineEdit(this);
    cashCounted_->setObjectName(QStringLiteral("cashCounted"));
    difference_ = new QLabel(this);
    difference_->setObjectName(QStringLiteral("difference"));
    // Return is where a bad amount is announced. The refresh after it then leaves the figures as
    // they are; with a good amount it reads the shift again.
    connect(cashCounted_, &QLineEdit::returnPressed, this, [this] {
        if (const CashCount count = ParseCashCounted(cashCounted_->text()); !count.result)
            prompter_.tip(count.result.message);
        refresh();
    });
    // While typing, text that does not parse is passed over silently and the last good figures
    // stay.
    connect(cashCounted_, &QLineEdit::textChanged, this, [this] {
        if (ParseCashCounted(cashCounted_->text()).result)
            refresh();
    });

    auto* cash = new QHBoxLayout;
    cash->addWidget(new QLabel(QStringLiteral("应交现金："), this));
    cash->addWidget(cashDue_);
    cash->addSpacing(20);
    cash->addWidget(new QLabel(QStringLiteral("实交现金："), this));
    cash->addWidget(cashCounted_);
    cash->addSpacing(20);
    cash->addWidget(new QLabel(QStringLiteral("差额："), this));
    cash->addWidget(difference_);
    cash->addStretch();

    confirmButton_ = new QPushButton(QStringLiteral("确认交班[F2]"), this);
    previewButton_ = new QPushButton(QStringLiteral("交班预打[F3]"), this);
    reprintButton_ = new QPushButton(QStringLiteral("交班补打[F4]"), this);
    auto* cancel = new QPushButton(QStringLiteral("放弃交班[Esc]"), this);
    // Buttons in a QDialog are auto-default, so Return in the count field would click one of them.
    // Switching this off for all four keeps Return for the refresh and away from the handover.
    for (QPushButton* button : {confirmButton_, previewButton_, reprintButton_, cancel})
        button->setAutoDefault(false);
    connect(confirmButton_, &QPushButton::clicked, this, &TFczyjb::confirm);
    connect(previewButton_, &QPushButton::clicked, this, &TFczyjb::printPreview);
    connect(reprintButton_, &QPushButton::clicked, this, &TFczyjb::reprint);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("补打仅打最后一次的交班信息"), this));
    buttons->addStretch();
    for (QPushButton* button : {confirmButton_, previewButton_, reprintButton_, cancel})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_, 1);
    layout->addLayout(cash);
    layout->addLayout(buttons);
}

bool TFczyjb::start() {
    const HandoverOpening opening = OpenHandover(db_, session_);
    // A refusal is shown here, before the dialog appears, and the caller must then not open it.
    if (!opening.result) {
        prompter_.info(opening.result.message);
        return false;
    }
    // Set once for the life of the dialog: refreshing shows changes within this period but does
    // not move its end.
    period_ = opening.period;
    refresh();
    cashCounted_->setFocus();
    return true;
}

// A failed start gives the same Rejected as cancelling, with no window shown.
int TFczyjb::exec() { return start() ? QDialog::exec() : Rejected; }

HandoverPrinter TFczyjb::printer() const { return {printerName_, false}; }

void TFczyjb::refresh() {
    const PreviewOutcome outcome = PreviewHandover(db_, session_, period_, cashCounted_->text());
    if (!outcome.result) {
        // The bad-amount message is recognised by its text and kept quiet, since the Return
        // handler has already shown it. Other failures are reported, and in both cases the old
        // figures remain.
        if (outcome.result.message != kCashCountedInvalidText)
            prompter_.info(outcome.result.message);
        return;
    }
    preview_->showReport(outcome.report.data);
    cashDue_->setText(outcome.report.cashDue.toString());
    difference_->setText(outcome.report.data.variables.at(QStringLiteral("差额")));
}

void TFczyjb::confirm() {
    // confirm can be entered again while the question or a print dialog runs its own event loop;
    // the disabled button marks a handover in progress.
    if (!confirmButton_->isEnabled())
        return;
    confirmButton_->setEnabled(false);
    const HandoverOutcome outcome = HandOver(db_, session_, prompter_, period_, cashCounted_->text(), printer());
    // An empty message means the operator said no, so there is nothing to show.
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    // Tested apart from the result: when only the print failed, its message has been shown above
    // and the dialog still closes as accepted.
    if (outcome.handedOver) {
        handedOver_ = true;
        accept();
        return;
    }
    // Reached after a no or a failure with nothing recorded, so the operator can try again.
    confirmButton_->setEnabled(true);
}

void TFczyjb::printPreview() {
    // Unlike refresh, this shows the message for a bad amount too, because the print was asked for
    // and does not happen.
    if (const OpResult result = PrintHandoverPreview(db_, session_, period_, cashCounted_->text(), printer()); !result)
        prompter_.info(result.message);
}

void TFczyjb::reprint() {
    // Uses neither the period nor the typed count: the shift to print is looked up by operator.
    if (const OpResult result = ReprintLastHandover(db_, session_, printer()); !result)
        prompter_.info(result.message);
}

void TFczyjb::keyPressEvent(QKeyEvent* event) {
    const std::pair<int, QPushButton*> keys[] = {{Qt::Key_F2, confirmButton_}, {Qt::Key_F3, previewButton_}, {Qt::Key_F4, reprintButton_}};
    for (const auto& [key, button] : keys) {
        // Keys go through click(), so they share the buttons' slots. A listed key is consumed even
        // while its button is disabled, which keeps a second F2 from doing anything during a
        // handover.
        if (event->key() == key) {
            if (button->isEnabled())
                button->click();
            return;
        }
    }
    // Everything else goes to QDialog, where Esc rejects just as the cancel button does.
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
