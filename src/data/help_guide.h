#pragma once
// The user guide shipped with the program: its pages, the page that explains a window, and the
// search over the pages' text. HTML files in the shipped help folder.

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

struct HelpPage {
    QString file;   // "03-checkout.html"
    QString title;  // its <title>
};

// The guide's folder (ShippedFolder "help").
QString HelpFolder();

// The guide's pages in the order of the contents (index.html first).
std::vector<HelpPage> HelpPages(const QString& folder);

// The page (file, with its anchor when there is one) that explains the window titled |title|;
// the contents page for a window the guide does not name.
QString HelpPageForWindow(const QString& title);

// The pages whose text holds every word of |text| (case-insensitive, HTML tags left out), in the
// contents' order.
std::vector<HelpPage> SearchHelp(const QString& folder, const QString& text);

// The guide's text without tags, all pages together.
QString HelpText(const QString& folder);

}  // namespace qarvo
