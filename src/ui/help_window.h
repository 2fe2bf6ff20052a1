#pragma once
// "软件帮助": the user guide with its contents, a search over its pages, and the page of a window.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTreeWidget;

namespace qarvo {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Opens on |page| ("03-checkout.html#checkout"), the contents page when empty.
    explicit HelpWindow(const QString& page = {}, QWidget* parent = nullptr);

    void open(const QString& page);
    void search(const QString& text);
    QTextBrowser* browser() const { return browser_; }
    QTreeWidget* contents() const { return contents_; }
    QListWidget* results() const { return results_; }

private:
    QString folder_;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QListWidget* results_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

// F1 opens the guide at the page of the active window; Shift+F1 too, and there alone where F1
// already does something else (the checkout's member swipe). Installed on the application.
void InstallHelpKey(QObject* application);

}  // namespace qarvo
