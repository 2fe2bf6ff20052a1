#pragma once
// The shared prompt windows and the Prompter that windows hand to logic.

#include "data/prompter.h"

#include <QDialog>

class QLabel;

namespace qarvo {

// 提示: one line of text and one button; closes on the button, Enter or Esc.
class TFWxts : public QDialog {
    Q_OBJECT
public:
    explicit TFWxts(const QString& text, QWidget* parent = nullptr);
};

// 确认: Yes (Enter) and No (Esc); answer() after exec().
class TFtip : public QDialog {
    Q_OBJECT
public:
    explicit TFtip(const QString& text = kDefaultConfirmText, QWidget* parent = nullptr);
    bool answer() const { return answer_; }

private:
    bool answer_ = false;
};

class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent) : parent_(parent) {}
    void info(const QString& text) override;
    bool question(const QString& text) override;
    void tip(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    QWidget* parent_;
};

}  // namespace qarvo
