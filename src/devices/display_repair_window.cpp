// 顾客显示屏错误
#include "devices/display_repair_window.h"

#include "devices/customer_display.h"
#include "ui/button_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qarvo {

// Keeps a reference to the display, which must outlive the window, and takes over the retry
// callback. The port list is a snapshot passed in by the caller and is not refreshed while the
// window is open.
TFkxywbz::TFkxywbz(CustomerDisplay& display, const QString& failure, std::function<OpResult()> retry,
                   const QStringList& availablePorts, QWidget* parent)
    : QDialog(parent), display_(display), retry_(std::move(retry)) {
    setWindowTitle(QStringLiteral("顾客显示屏错误"));
    failure_ = new QLabel(failure, this);
    failure_->setObjectName(QStringLiteral("failure"));
    failure_->setWordWrap(true);
    failure_->setStyleSheet(QStringLiteral("color: #b00000;"));
    ports_ = new QComboBox(this);
    ports_->setEditable(true);  // a port the list does not show may still be typed
    ports_->setMinimumWidth(200);
    ports_->addItems(availablePorts);
    // Works for a stored port missing from the list because the box was made editable first: with
    // COM1 and COM3 listed and COM7 stored, it shows COM7. Set after addItems, which would
    // otherwise leave the first entry showing.
    ports_->setCurrentText(display.portName());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("顾客显示屏端口："), this));
    row->addWidget(ports_, 1);
    auto* hint = new QLabel(availablePorts.isEmpty() ? QStringLiteral("本机没有找到串口。")
                                                     : QStringLiteral("请选择顾客显示屏所接的串口后重试。"),
                            this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // this-> is required in the first handler: the constructor's parameter retry hides the method
    // of that name, and its content has already been moved into retry_.
    AddButtons(buttons, this,
               {{QStringLiteral("重试"), [this] { this->retry(); }},
                {QStringLiteral("我自己手动解决问题"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(failure_);
    layout->addLayout(row);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    ports_->setFocus();
}

QString TFkxywbz::failureText() const { return failure_->text(); }

// The port is saved before the write is repeated, because the callback is expected to pick it up
// from the settings. It therefore stays stored even if the write fails again. If saving fails, the
// write is not attempted.
void TFkxywbz::retry() {
    OpResult result = display_.usePort(ports_->currentText());
    if (result)
        result = retry_();
    if (result) {
        accept();
        return;
    }
    // The window stays open with the newest message, so another port can be tried.
    failure_->setText(result.message);
}

// Blocks in a modal window until the retry succeeds or the operator gives up. Which of the two
// happened is not returned, so callers carry on the same way in both cases.
void ReportDisplayFailure(CustomerDisplay& display, const OpResult& result, std::function<OpResult()> retry,
                          QWidget* parent) {
    if (result)
        return;
    TFkxywbz window(display, result.message, std::move(retry), AvailableDisplayPorts(), parent);
    window.exec();
}

}  // namespace qarvo
