#pragma once
// A report search on a worker thread: a progress bar, "取消", and the result handed back on the
// window's thread, so the window stays usable. A search asked for while one runs cancels that
// one and starts once it has stopped.

#include "data/search_control.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QProgressBar;
class QPushButton;
class QWidget;

namespace qarvo {

class SearchRunner : public QObject {
public:
    // What the window does with the outcome, on its own thread; |cancelled|: show nothing found.
    using Finish = std::function<void(bool cancelled)>;
    // Runs on the worker; returns the window's part.
    using Work = std::function<Finish(SearchControl& control, const SearchProgress& progress)>;

    explicit SearchRunner(QWidget* owner);
    ~SearchRunner() override;  // cancels and waits for the worker

    QProgressBar* progressBar() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }

    void start(Work work);
    void cancel();  // "取消"
    bool running() const { return worker_.joinable() || pending_.has_value(); }

private:
    void launch(Work work);
    void finished(const Finish& finish);

    QProgressBar* progress_;
    QPushButton* cancel_;
    std::unique_ptr<SearchControl> control_;
    std::thread worker_;
    std::optional<Work> pending_;
};

}  // namespace qarvo
