/*
 * Expands an HTML template with a job's data, and finds the template's text in a list of folders.
 * The expansion walks the text from section to section: plain stretches go through fill, which
 * replaces the {{...}} fields, and a section's body is expanded recursively for each dataset row.
 * One map, shared by all levels of the recursion, holds the row each open section is at. The first
 * misplaced or missing marker stops the walk at every level and leaves no HTML.
 */
#include "data/report_template.h"

#include "data/install_layout.h"
#include "data/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <optional>

namespace qarvo {

namespace {

const QRegularExpression& sectionStart() {
    // The name may not contain spaces or '>'. It first swallows the dashes of the closing "-->"
    // and then gives them back, so "<!--each a-->" captures "a".
    static const QRegularExpression re(QStringLiteral("<!--\\s*each\\s+([^\\s>]+)\\s*-->"));
    return re;
}

const QRegularExpression& sectionEnd() {
    static const QRegularExpression re(QStringLiteral("<!--\\s*end\\s+([^\\s>]+)\\s*-->"));
    return re;
}

const QRegularExpression& field() {
    // The lazy capture leaves trailing spaces to the pattern around it: "{{ a.b }}" captures
    // "a.b". Braces are excluded so that a match cannot run from one field into the next.
    static const QRegularExpression re(QStringLiteral("\\{\\{\\s*([^{}]+?)\\s*\\}\\}"));
    return re;
}

// Serves one expansion: error is never reset, and once set it ends every further expand call. The
// data is held by reference and must outlive the object.
class Expander {
public:
    explicit Expander(const ReportData& data) : data_(data) {}

    // Expands |text|; |rows| gives the current row of each dataset inside enclosing sections.
    QString expand(const QString& text, std::map<QString, int>& rows) {
        QString out;
        qsizetype at = 0;
        while (error.isEmpty()) {
            const QRegularExpressionMatch start = sectionStart().match(text, at);
            const QRegularExpressionMatch stray = sectionEnd().match(text, at);
            // A section's body is passed down without its own end marker, so an end marker met
            // before any start has no section to close at this level.
            if (stray.hasMatch() && (!start.hasMatch() || stray.capturedStart() < start.capturedStart())) {
                error = QStringLiteral("多余的 <!--end %1-->").arg(stray.captured(1));
                break;
            }
            if (!start.hasMatch()) {
                out += fill(text.mid(at), rows);
                break;
            }
            out += fill(text.mid(at, start.capturedStart() - at), rows);
            const QString name = start.captured(1);
            const qsizetype bodyStart = start.capturedEnd();
            const qsizetype close = closingOf(text, name, bodyStart);
            if (close < 0) {
                error = QStringLiteral("<!--each %1--> 缺少 <!--end %1-->").arg(name);
                break;
            }
            // Matches the marker already found at close, this time to learn where it ends.
            const QRegularExpressionMatch end = sectionEnd().match(text, close);
            const QString body = text.mid(bodyStart, close - bodyStart);
            // A dataset the job does not have counts as zero rows: its section vanishes without an
            // error.
            const auto dataset = data_.datasets.find(name);
            const int count = dataset == data_.datasets.end() ? 0 : static_cast<int>(dataset->second.rows.size());
            // Remembers the row of an enclosing section of the same name. Fields after the inner
            // section then read the outer row again; with no enclosing section the entry is
            // erased, and they fall back to the first row.
            const auto saved = rows.find(name) == rows.end() ? std::optional<int>() : std::optional<int>(rows[name]);
            for (int row = 0; row < count && error.isEmpty(); ++row) {
                rows[name] = row;
                out += expand(body, rows);
            }
            if (saved)
                rows[name] = *saved;
            else
                rows.erase(name);
            at = end.capturedEnd();
        }
        return out;
    }

    QString error;

private:
    // The <!--end name--> that closes a section of |name| opened before |from|, nested ones skipped.
    static qsizetype closingOf(const QString& text, const QString& name, qsizetype from) {
        // Only markers of the same name change the depth. With "each a, each a, end a, end a" and
        // the first one already open, it goes 1, 2, 1, 0, and the second end is returned. Markers
        // of other names are checked when the body itself is expanded.
        int depth = 1;
        qsizetype at = from;
        while (true) {
            const QRegularExpressionMatch end = sectionEnd().match(text, at);
            QRegularExpressionMatch start = sectionStart().match(text, at);
            while (start.hasMatch() && start.captured(1) != name)
                start = sectionStart().match(text, start.capturedEnd());
            if (!end.hasMatch())
                return -1;
            // A nested start counts only if it lies before the next end; otherwise that end must
            // be handled first.
            if (start.hasMatch() && start.capturedStart() < end.capturedStart()) {
                ++depth;
                at = start.capturedEnd();
                continue;
            }
            if (end.captured(1) == name && --depth == 0)
                return end.capturedStart();
            at = end.capturedEnd();
        }
    }

    // Copies the text between fields untouched, because it is the template's own markup; only the
    // inserted values are escaped.
    QString fill(const QString& text, const std::map<QString, int>& rows) const {
        QString out;
        qsizetype at = 0;
        auto it = field().globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += text.mid(at, m.capturedStart() - at);
            out += value(m.captured(1), rows).toHtmlEscaped();
            at = m.capturedEnd();
        }
        out += text.mid(at);
        return out;
    }

    // A dotted name is a column only if the part before its first dot names a dataset; otherwise
    // the whole name is looked up as a variable, so variable names may contain dots. An unknown
    // name gives empty text.
    QString value(const QString& name, const std::map<QString, int>& rows) const {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const auto dataset = data_.datasets.find(name.left(dot));
            if (dataset != data_.datasets.end())
                return columnValue(dataset->first, dataset->second, name.mid(dot + 1), rows);
        }
        const auto variable = data_.variables.find(name);
        return variable == data_.variables.end() ? QString() : variable->second;
    }

    static QString columnValue(const QString& name, const ReportDataset& dataset, const QString& column,
                               const std::map<QString, int>& rows) {
        // Column names match without regard to case and the first match wins, while dataset names
        // must match exactly.
        qsizetype index = -1;
        for (qsizetype i = 0; i < dataset.columns.size() && index < 0; ++i)
            if (dataset.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                index = i;
        const auto current = rows.find(name);
        const int row = current == rows.end() ? 0 : current->second;
        // Row 0 is assumed outside a section, so this check also covers a dataset without rows.
        if (index < 0 || row >= static_cast<int>(dataset.rows.size()))
            return {};
        const QVariantList& values = dataset.rows[row];
        // A row with fewer values than there are columns gives empty text for the missing ones.
        return index < values.size() ? values[index].toString() : QString();
    }

    const ReportData& data_;
};

}  // namespace

TemplateExpansion ExpandReportTemplate(const QString& text, const ReportData& data) {
    Expander expander(data);
    std::map<QString, int> rows;
    TemplateExpansion out;
    out.html = expander.expand(text, rows);
    out.error = expander.error;
    // On an error the HTML holds only what came before it, and a half-filled page must not be
    // printed.
    if (!out.ok())
        out.html.clear();
    return out;
}

int ReportPaperWidth(const QString& templateName) {
    for (const int width : {58, 76, 80})
        if (templateName.endsWith(QString::number(width)))
            return width;
    return 0;
}

}  // namespace qarvo

namespace qarvo {

// The first folder that has the file decides. If that file cannot be opened, the error is returned
// and later folders are not tried; path is set in that case too.
ReportTemplateFile FindReportTemplate(const QStringList& folders, const QString& templateName) {
    ReportTemplateFile out;
    const QString fileName = templateName + QStringLiteral(".html");
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        out.path = path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.error = QStringLiteral("打印模板文件无法读取：") + QDir::toNativeSeparators(path);
            return out;
        }
        out.text = QString::fromUtf8(file.readAll());
        return out;
    }
    out.error = QStringLiteral("找不到打印模板文件：Report/") + fileName;
    return out;
}

QString ShippedReportFolder() { return ShippedFolder(QStringLiteral("Report")); }

QStringList ReportTemplateFolders(const ProgramFolder& folder) {
    return {folder.filePath(QStringLiteral("Report")), ShippedReportFolder()};
}

}  // namespace qarvo
