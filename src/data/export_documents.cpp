/*
 * Turns an ExportTable into the complete bytes of a tab-separated text, an HTML page or an RTF
 * document. Each writer emits the titles first and then the rows, and takes cell text from
 * ExportText, so numbers, dates and formula-looking texts read alike in all three. What differs is
 * the escaping, applied to each text just before it joins the output. No state is kept between
 * calls.
 */
#include "data/export_documents.h"

#include "data/export_table.h"

#include <QStringList>

namespace qarvo {

namespace {

// The cell keeps its default kind, Text, so a title such as "=A1" gets ExportText's leading quote
// just as a data cell does.
ExportCell titleCell(const QString& title) {
    ExportCell cell;
    cell.text = title;
    return cell;
}

bool alignedRight(const ExportCell& cell) { return cell.kind == ExportCell::Kind::Number; }

// RTF knows only ASCII: everything else is a signed 16-bit \u escape with '?' for old readers.
QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            // Other control characters are dropped, CR among them, so a CR LF pair gives one
            // \line.
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int(static_cast<short>(u))) + '?';
        }
    }
    return out;
}

QString htmlText(const QString& text) {
    // Escaping comes first; done after the line breaks are replaced, it would turn the <br> tags
    // into visible text.
    QString escaped = text.toHtmlEscaped();
    escaped.remove(QLatin1Char('\r'));
    return escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

}  // namespace

QByteArray TabSeparatedText(const ExportTable& table) {
    const auto line = [](const std::vector<ExportCell>& cells) {
        QStringList texts;
        for (const ExportCell& cell : cells) {
            // ExportText has to see the raw text: a cell starting with a tab gets its quote here,
            // while after the replacements below it would start with a harmless-looking space and
            // get none.
            QString text = ExportText(cell);
            // Tabs and line breaks inside a cell would break the row apart.
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            texts << text;
        }
        return texts.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    };
    std::vector<ExportCell> titles;
    for (const QString& title : table.titles)
        titles.push_back(titleCell(title));
    QString text = line(titles);
    for (const std::vector<ExportCell>& row : table.rows)
        text += line(row);
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QByteArray HtmlTable(const ExportTable& table, const QString& title) {
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px;white-space:nowrap}"
                       "th{background:#eee}td.n{text-align:right}</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>")
                       .arg(htmlText(title));
    for (const QString& heading : table.titles)
        html += QStringLiteral("<th>%1</th>").arg(htmlText(ExportText(titleCell(heading))));
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (const std::vector<ExportCell>& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (const ExportCell& cell : row)
            html += (alignedRight(cell) ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + htmlText(ExportText(cell)) +
                    QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray RtfTable(const ExportTable& table) {
    constexpr int kTwipsPerCharacter = 110;  // a 10.5 pt font: a Chinese character is about two
    QByteArray rowStart = "\\trowd\\trgaph60\\trleft0";
    int right = 0;
    for (double width : FittedColumnWidths(table)) {
        // \cellx takes the right edge of a cell, not its width, so the widths add up: columns of 8
        // and 12 characters give \cellx880 and \cellx2200.
        right += int(width * kTwipsPerCharacter);
        rowStart += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx" +
                    QByteArray::number(right);
    }
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil\\fcharset134 Noto Sans CJK SC;}}\n\\f0\\fs21\n";
    rtf += rowStart + "\\trhdr\n";  // the title row repeats on every page
    for (const QString& title : table.titles)
        rtf += "\\pard\\intbl\\ql{\\b " + rtfText(ExportText(titleCell(title))) + "}\\cell\n";
    rtf += "\\row\n";
    for (const std::vector<ExportCell>& row : table.rows) {
        // RTF has no table-wide layout, so each row repeats the cell definitions. The number of
        // \cell marks below has to match the \cellx edges, which come from the titles.
        rtf += rowStart + '\n';
        for (const ExportCell& cell : row)
            rtf += QByteArray(alignedRight(cell) ? "\\pard\\intbl\\qr " : "\\pard\\intbl\\ql ") + rtfText(ExportText(cell)) + "\\cell\n";
        rtf += "\\row\n";
    }
    rtf += "\\pard\n}\n";
    return rtf;
}

}  // namespace qarvo
