/*
 * Wraps Qt's event delivery in a catch-all, so an exception stops at the event that raised it.
 * notify passes the receiver, the event and the reason to failed, which describes the operation,
 * logs it and then tells the operator or the installed report. A flag spans the telling, so
 * failures that occur meanwhile are logged without a second message.
 */
#include "ui/guarded_application.h"

#include "data/failure_log.h"
#include "data/messages.h"
#include "ui/prompt_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

namespace qarvo {

namespace {

// The nearest widget at or above |object|: a timer or a model belongs to its window too.
QWidget* widgetOf(QObject* object) {
    for (QObject* o = object; o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o))
            return widget;
    return nullptr;
}

QString nameOf(QObject* object) {
    // Visible text comes first because the operator knows a button by its caption; otherwise the
    // class name is used, with # and the object name when there is one.
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && !button->text().isEmpty())
        return button->text();
    if (auto* action = qobject_cast<QAction*>(object); action && !action->text().isEmpty())
        return action->text();
    const QString className = QString::fromLatin1(object->metaObject()->className());
    return object->objectName().isEmpty() ? className : className + QLatin1Char('#') + object->objectName();
}

}  // namespace

QString DescribeOperation(QObject* receiver, QEvent* event) {
    // A button 保存 in a window titled 员工 that fails on a mouse release gives "员工 › 保存
    // (MouseButtonRelease)". A null receiver becomes "?", and an event type without an enum name
    // is written as its number.
    QString text;
    if (QWidget* widget = widgetOf(receiver)) {
        const QString title = widget->window()->windowTitle();
        if (!title.isEmpty())
            text = title + QStringLiteral(" › ");
    }
    text += receiver ? nameOf(receiver) : QStringLiteral("?");
    if (event) {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        text += QStringLiteral(" (%1)").arg(type ? QString::fromLatin1(type) : QString::number(int(event->type())));
    }
    return text;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Null when the running application object is of another class or does not exist yet.
GuardedApplication* GuardedApplication::instance() { return qobject_cast<GuardedApplication*>(QCoreApplication::instance()); }

GuardedApplication::FailureReport GuardedApplication::setFailureReport(FailureReport report) {
    // After the swap the parameter holds the former report, so a caller can put it back later.
    std::swap(report_, report);
    return report;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        failed(receiver, event, QString::fromUtf8(error.what()));
    } catch (...) {
        // Catches what does not derive from std::exception, where no reason text can be had.
        failed(receiver, event, QStringLiteral("unknown exception"));
    }
    // Reports the event as not handled, since its handler did not finish.
    return false;
}

void GuardedApplication::failed(QObject* receiver, QEvent* event, const QString& reason) {
    const QString operation = DescribeOperation(receiver, event);
    // Logged before the flag is tested, so nested failures reach the log as well.
    LogFailure(operation, reason);
    // A failure while the message is up is logged only: one box at a time.
    if (reporting_)
        return;
    // Events delivered while the message is up pass through notify again, and a failure among them
    // finds this flag set.
    reporting_ = true;
    if (report_) {
        report_(operation, reason);
    } else {
        WidgetPrompter prompter(activeWindow());
        prompter.info(kOperationFailedText);
    }
    reporting_ = false;
}

}  // namespace qarvo
