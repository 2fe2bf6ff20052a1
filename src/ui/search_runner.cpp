/*
 * Runs one search at a time on a worker thread and brings its progress and outcome back to the
 * window's thread through queued calls. start launches the work at once or, while a worker exists,
 * stores it and cancels the running one. finished joins the worker, hands over the outcome and
 * launches the stored work.
 */
#include "ui/search_runner.h"

#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace qarvo {

SearchRunner::SearchRunner(QWidget* owner) : QObject(owner) {
    progress_ = new QProgressBar(owner);
    progress_->setVisible(false);
    cancel_ = new QPushButton(QStringLiteral("取消"), owner);
    cancel_->setAutoDefault(false);
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
}

SearchRunner::~SearchRunner() {
    pending_.reset();
    if (worker_.joinable()) {
        control_->cancel();
        worker_.join();
    }
}

void SearchRunner::start(Work work) {
    if (worker_.joinable()) {
        // One place to wait: a further start() replaces the waiting work, which then never runs.
        pending_ = std::move(work);
        control_->cancel();
        return;
    }
    launch(std::move(work));
}

void SearchRunner::cancel() {
    pending_.reset();
    if (control_)
        control_->cancel();
}

void SearchRunner::launch(Work work) {
    // A new control for each run, so an earlier cancel does not carry over.
    control_ = std::make_unique<SearchControl>();
    // A range of 0 to 0 shows a busy bar until the first progress report brings a total.
    progress_->setRange(0, 0);
    progress_->setVisible(true);
    cancel_->setEnabled(true);
    worker_ = std::thread([this, work = std::move(work), control = control_.get()] {
        const Finish finish = work(*control, [this](int done, int total) {
            QMetaObject::invokeMethod(this, [this, done, total] {
                progress_->setRange(0, total);
                progress_->setValue(done);
            }, Qt::QueuedConnection);
        });
        // The runner joins the worker before it goes, so it is there to take the result.
        QMetaObject::invokeMethod(this, [this, finish] { finished(finish); }, Qt::QueuedConnection);
    });
}

void SearchRunner::finished(const Finish& finish) {
    if (worker_.joinable())
        worker_.join();
    progress_->setVisible(false);
    cancel_->setEnabled(false);
    // Once "取消" is pressed nothing of that search is shown, even if its last part had finished.
    const bool cancelled = control_->cancelled();
    if (finish)
        finish(cancelled);
    if (pending_) {
        // Moved out and cleared first, so it no longer counts as waiting once launched.
        Work next = std::move(*pending_);
        pending_.reset();
        launch(std::move(next));
    }
}

}  // namespace qarvo
