#pragma once
// The application object of Qarvo, Update and the test programs. An exception that escapes a slot
// or an event handler ends that one operation, not the program: it is logged with the operation
// (log/qarvo.log), the operator is told "操作失败！", and the event loop goes on.

#include <QApplication>
#include <functional>

namespace qarvo {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    // Told after the failure is logged, with the operation's description and the reason.
    using FailureReport = std::function<void(const QString& operation, const QString& reason)>;

    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The default (an empty report) shows "操作失败！" over the active window; tests record
    // instead. Returns the report it replaces.
    FailureReport setFailureReport(FailureReport report);

    static GuardedApplication* instance();

private:
    void failed(QObject* receiver, QEvent* event, const QString& reason);

    FailureReport report_;
    bool reporting_ = false;
};

// "<window title> › <what received it> (<event>)": the button's or action's text where there is one.
QString DescribeOperation(QObject* receiver, QEvent* event);

}  // namespace qarvo
