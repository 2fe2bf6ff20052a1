/*
 * Finds, lists and searches the HTML pages of the help guide in a given folder. HelpPages decides
 * which pages exist and in what order, and both HelpText and SearchHelp walk that list and reduce
 * each page to plain words. HelpPageForWindow stands apart: it maps a window title to a page
 * through a fixed table without looking at the disk. Pages are read anew on each call, so nothing
 * is cached.
 */
#include "data/help_guide.h"

#include "data/install_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace qarvo {

namespace {

// A file that cannot be opened reads as empty, which HelpPages takes as a page to leave out.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString titleOf(const QString& html) {
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The page's words: its head and tags left out, the few entities the guide uses read back.
QString plainText(const QString& html) {
    static const QRegularExpression head(QStringLiteral("<head>.*?</head>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // The head goes as a whole, before the tags; otherwise the words of its title and styles would
    // stay behind as page text.
    text.remove(head);
    // A space instead of nothing keeps the words of neighbouring table cells apart; simplified()
    // later merges the extra ones.
    text.replace(tag, QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // &amp; is read back last, so "&amp;lt;" gives the literal "&lt;" and is not decoded twice
    // into "<".
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

}  // namespace

QString HelpFolder() { return ShippedFolder(QStringLiteral("help")); }

std::vector<HelpPage> HelpPages(const QString& folder) {
    std::vector<HelpPage> pages;
    QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // Taking the index out and putting it in front makes it the first page without listing it
    // twice. If it is absent, its empty content drops it below. The others keep their name order,
    // so the numeric prefixes set the sequence.
    files.removeAll(QStringLiteral("index.html"));
    files.prepend(QStringLiteral("index.html"));
    for (const QString& file : files) {
        const QString html = readFile(QDir(folder).filePath(file));
        if (!html.isEmpty())
            pages.push_back({file, titleOf(html)});
    }
    return pages;
}

// The keys must equal the window titles exactly, apart from outer spaces; a renamed window falls
// back to the index. The result may carry a "#section" part, so it is a link target rather than a
// plain file name.
QString HelpPageForWindow(const QString& title) {
    static const std::map<QString, QString> pages = {
        {QStringLiteral("用户登陆"), QStringLiteral("01-start.html")},
        {QStringLiteral("收费结账"), QStringLiteral("03-checkout.html#checkout")},
        {QStringLiteral("消费加单"), QStringLiteral("03-checkout.html#order")},
        {QStringLiteral("新开房间登记"), QStringLiteral("03-checkout.html#checkin")},
        {QStringLiteral("更换房间"), QStringLiteral("02-board.html#rooms")},
        {QStringLiteral("合并房间"), QStringLiteral("02-board.html#rooms")},
        {QStringLiteral("房间信息"), QStringLiteral("02-board.html#rooms")},
        {QStringLiteral("房间预订"), QStringLiteral("02-board.html#reservations")},
        {QStringLiteral("会员/客户管理"), QStringLiteral("04-members.html")},
        {QStringLiteral("会员发卡"), QStringLiteral("04-members.html#issue")},
        {QStringLiteral("储值卡充值"), QStringLiteral("04-members.html#recharge")},
        {QStringLiteral("操作员交班"), QStringLiteral("05-shifts.html")},
        {QStringLiteral("交班历史查询"), QStringLiteral("05-shifts.html")},
        {QStringLiteral("足疗管理系统"), QStringLiteral("06-reports.html")},  // the query hub
        {QStringLiteral("营业综合统计"), QStringLiteral("06-reports.html#summary")},
        {QStringLiteral("系统参数设置"), QStringLiteral("07-backup.html")},
        {QStringLiteral("系统初始化"), QStringLiteral("07-backup.html#init")},
        {QStringLiteral("客户端数据库配置"), QStringLiteral("08-stations.html")},
        {QStringLiteral("操作员设置"), QStringLiteral("09-menus.html#settings")},
        {QStringLiteral("系统设置"), QStringLiteral("09-menus.html#settings")},
    };
    const auto it = pages.find(title.trimmed());
    return it == pages.end() ? QStringLiteral("index.html") : it->second;
}

QString HelpText(const QString& folder) {
    QString text;
    // plainText leaves no line breaks, so each page becomes exactly one line.
    for (const HelpPage& page : HelpPages(folder))
        text += plainText(readFile(QDir(folder).filePath(page.file))) + QLatin1Char('\n');
    return text;
}

std::vector<HelpPage> SearchHelp(const QString& folder, const QString& text) {
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<HelpPage> found;
    // Without this return a blank search would match every page, because |all| starts true and no
    // word could clear it.
    if (words.isEmpty())
        return found;
    for (const HelpPage& page : HelpPages(folder)) {
        const QString body = plainText(readFile(QDir(folder).filePath(page.file)));
        bool all = true;
        // Every word must occur, in any order and as part of longer words too. The page title
        // counts only if the body repeats it, since plainText removes the head.
        for (const QString& word : words)
            all = all && body.contains(word, Qt::CaseInsensitive);
        if (all)
            found.push_back(page);
    }
    return found;
}

}  // namespace qarvo
