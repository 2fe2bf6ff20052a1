/*
 * Opens the real modal boxes of WidgetPrompter and checks from inside them that title and buttons
 * are Chinese. The prompter's call returns only when its box closes, so WithOpenBox queues the
 * inspection first and dismisses the box afterwards.
 */
#include "ui/prompt_windows.h"

#include "support/screenshot_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

// The text a button shows, without its keyboard mnemonic ("是(&Y)" reads "是").
QString visibleText(const QAbstractButton* button) {
    QString text = button->text();
    // The bracketed group goes first; removing the & alone beforehand would leave "是(Y)".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&')).trimmed();
}

// Runs |inspect| on the message box that |show| opens, then lets |show| return.
void WithOpenBox(const std::function<void()>& show, const std::function<void(QMessageBox&)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seen = true;
        inspect(*box);
        // Lets |show| return, and makes question() answer false. It is reached even when an
        // assertion inside |inspect| fails, as that leaves only |inspect|.
        box->reject();
    });
    show();
    // Catches a box that never opened, where the timer callback may not have inspected anything.
    EXPECT_TRUE(seen);
}

}  // namespace

TEST(PromptWindows, QuestionAndInformationBoxesSpeakChinese) {
    WidgetPrompter prompter(nullptr);
    WithOpenBox([&] { EXPECT_FALSE(prompter.question(QStringLiteral("是否现在重新启动软件？"))); },
                [](QMessageBox& box) {
                    EXPECT_EQ(box.windowTitle(), QStringLiteral("系统提示"));
                    EXPECT_EQ(visibleText(box.button(QMessageBox::Yes)), QStringLiteral("是"));
                    EXPECT_EQ(visibleText(box.button(QMessageBox::No)), QStringLiteral("否"));
                    const QString shots = test::ScreenshotFolder();
                    box.grab().save(shots + QStringLiteral("/question-box.png"));
                });
    WithOpenBox([&] { prompter.info(QStringLiteral("保存失败！")); },
                [](QMessageBox& box) {
                    ASSERT_EQ(box.buttons().size(), 1);
                    EXPECT_EQ(visibleText(box.buttons().front()), QStringLiteral("确定"));
                });
}
