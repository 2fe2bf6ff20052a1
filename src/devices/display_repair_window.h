#pragma once
// TFkxywbz: 顾客显示屏错误 — says which port failed, offers the ports this computer has and
// tries again on the chosen one. Closing it goes on without the display.

#include "data/result.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;

namespace qarvo {

class CustomerDisplay;

class TFkxywbz : public QDialog {
    Q_OBJECT
public:
    // |failure| is the message of the failed write; |retry| writes the same again.
    TFkxywbz(CustomerDisplay& display, const QString& failure, std::function<OpResult()> retry,
             const QStringList& availablePorts, QWidget* parent = nullptr);

    QComboBox* ports() const { return ports_; }
    QString failureText() const;
    void retry();

private:
    CustomerDisplay& display_;
    std::function<OpResult()> retry_;
    QLabel* failure_;
    QComboBox* ports_;
};

// Shows |result| of a display write: nothing on success, the repair window on failure.
void ReportDisplayFailure(CustomerDisplay& display, const OpResult& result, std::function<OpResult()> retry,
                          QWidget* parent);

}  // namespace qarvo
