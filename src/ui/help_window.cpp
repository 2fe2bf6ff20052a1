/*
 * Shows the help pages in a browser beside a table of contents and a search list, and opens that
 * window on F1. Both lists keep each page's file name under Qt::UserRole, and a click passes it to
 * open(), which loads it relative to the help folder. InstallHelpKey puts a filter on the
 * application that picks the page from the active window's title and runs the help as a modal
 * dialog.
 */
#include "ui/help_window.h"

#include "data/help_guide.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qarvo {

HelpWindow::HelpWindow(const QString& page, QWidget* parent) : QDialog(parent), folder_(HelpFolder()) {
    setWindowTitle(QStringLiteral("软件帮助"));
    resize(1100, 660);
    contents_ = new QTreeWidget(this);
    contents_->setHeaderLabel(QStringLiteral("目录"));
    for (const HelpPage& p : HelpPages(folder_)) {
        auto* item = new QTreeWidgetItem(contents_, {p.title});
        item->setData(0, Qt::UserRole, p.file);
    }
    searchField_ = new QLineEdit(this);
    searchField_->setPlaceholderText(QStringLiteral("搜索帮助内容"));
    results_ = new QListWidget(this);
    browser_ = new QTextBrowser(this);
    // Page names are relative, so the search path must be set before the first open() at the end
    // of the constructor.
    browser_->setSearchPaths({folder_});
    browser_->setOpenLinks(true);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(contents_, 3);
    sideLayout->addWidget(new QLabel(QStringLiteral("搜索："), side));
    sideLayout->addWidget(searchField_);
    sideLayout->addWidget(results_, 2);
    auto* split = new QSplitter(this);
    split->addWidget(side);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 840});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);

    // An entry without a file name leaves the current page in place.
    const auto openItem = [this](const QString& file) {
        if (!file.isEmpty())
            open(file);
    };
    connect(contents_, &QTreeWidget::itemClicked, this,
            [openItem](QTreeWidgetItem* item) { openItem(item->data(0, Qt::UserRole).toString()); });
    connect(results_, &QListWidget::itemClicked, this,
            [openItem](QListWidgetItem* item) { openItem(item->data(Qt::UserRole).toString()); });
    connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::search);
    // An empty page name falls back to the index.
    open(page.isEmpty() ? QStringLiteral("index.html") : page);
}

void HelpWindow::open(const QString& page) { browser_->setSource(QUrl(page)); }

void HelpWindow::search(const QString& text) {
    // This runs on each change of the search text, so the old hits are removed before the new ones
    // are added.
    results_->clear();
    for (const HelpPage& p : SearchHelp(folder_, text)) {
        auto* item = new QListWidgetItem(p.title, results_);
        item->setData(Qt::UserRole, p.file);
    }
}

namespace {

// Sees the application's key presses before the widgets do and passes on whatever it does not use
// for help.
class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return QObject::eventFilter(watched, event);
        QWidget* active = QApplication::activeWindow();
        // If the watched object is not a widget either, the window stays unknown and the key is
        // passed on.
        if (!active)
            if (auto* widget = qobject_cast<QWidget*>(watched))
                active = widget->window();  // no window manager to say which is active
        // F1 inside the help window must not open a second one on top.
        if (!active || qobject_cast<HelpWindow*>(active))
            return QObject::eventFilter(watched, event);
        // Shift+F1 still opens help in the window that keeps plain F1. That window is recognised
        // by its exact class name, so renaming the class or its namespace means changing the text
        // here.
        const bool shifted = static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier;
        // The checkout keeps F1 for the member swipe.
        if (!shifted && QString::fromLatin1(active->metaObject()->className()) == QLatin1String("qarvo::TFsfjz"))
            return QObject::eventFilter(watched, event);
        HelpWindow help(HelpPageForWindow(active->windowTitle()), active);
        // Blocks in a nested event loop until the help is closed; the window is then destroyed
        // with this scope.
        help.exec();
        // The key is consumed so the focused widget does not act on it as well.
        return true;
    }
};

}  // namespace

// The application is the filter's parent and deletes it on exit.
void InstallHelpKey(QObject* application) { application->installEventFilter(new HelpKey(application)); }

}  // namespace qarvo
