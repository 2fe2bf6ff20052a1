#pragma once
// Reads the grid export's files back the way other programs do, without our writers' code: the
// workbook's sheet XML out of its zip (unzip), the HTML through Qt's HTML reader, the RTF through
// a small reader of the table's control words.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamReader>
#include <map>
#include <vector>

namespace qarvo::test {

using TextGrid = std::vector<std::vector<QString>>;

// One member of a zip, or empty when it cannot be read.
inline QByteArray UnzipMember(const QString& zip, const QString& member) {
    QProcess unzip;
    unzip.start(QStandardPaths::findExecutable(QStringLiteral("unzip")), {QStringLiteral("-p"), zip, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

struct SheetCell {
    QString type;    // "s" shared string, "n" number
    QString value;   // the string, or the number as written
    QString format;  // number format code ("" = general)
    bool bold = false;
};

struct Sheet {
    std::map<std::pair<int, int>, SheetCell> cells;  // (row, column) from 0
    std::vector<double> widths;
    QString frozenTopLeft;  // the pane's first scrolling cell, e.g. "A2"
};

inline std::pair<int, int> CellPosition(const QString& reference) {
    int column = 0, i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].unicode() - 'A' + 1);
    return {reference.mid(i).toInt() - 1, column - 1};
}

// The first sheet of an .xlsx with its shared strings and the styles its cells use.
inline Sheet ReadSheet(const QString& path) {
    std::vector<QString> strings;
    QXmlStreamReader shared(UnzipMember(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!shared.atEnd())
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QStringLiteral("si"))
            strings.push_back(shared.readElementText(QXmlStreamReader::IncludeChildElements));

    QHash<int, QString> formats{{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    std::vector<bool> boldFonts;
    std::vector<std::pair<int, int>> styles;  // per style index: number format id, font id
    QXmlStreamReader xml(UnzipMember(path, QStringLiteral("xl/styles.xml")));
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QStringLiteral("cellXfs"))
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QStringLiteral("numFmt"))
            formats[a.value(QStringLiteral("numFmtId")).toInt()] = a.value(QStringLiteral("formatCode")).toString();
        else if (xml.name() == QStringLiteral("font"))
            boldFonts.push_back(false);
        else if (xml.name() == QStringLiteral("b") && !boldFonts.empty())
            boldFonts.back() = true;
        else if (xml.name() == QStringLiteral("cellXfs"))
            inCellStyles = true;
        else if (xml.name() == QStringLiteral("xf") && inCellStyles)
            styles.emplace_back(a.value(QStringLiteral("numFmtId")).toInt(), a.value(QStringLiteral("fontId")).toInt());
    }

    Sheet sheet;
    QXmlStreamReader cells(UnzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    std::pair<int, int> at;
    while (!cells.atEnd()) {
        if (cells.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = cells.attributes();
        if (cells.name() == QStringLiteral("pane") && a.value(QStringLiteral("state")) == QStringLiteral("frozen")) {
            sheet.frozenTopLeft = a.value(QStringLiteral("topLeftCell")).toString();
        } else if (cells.name() == QStringLiteral("col")) {
            sheet.widths.push_back(a.value(QStringLiteral("width")).toDouble());
        } else if (cells.name() == QStringLiteral("c")) {
            at = CellPosition(a.value(QStringLiteral("r")).toString());
            SheetCell& cell = sheet.cells[at];
            cell.type = a.hasAttribute(QStringLiteral("t")) ? a.value(QStringLiteral("t")).toString() : QStringLiteral("n");
            const size_t style = a.value(QStringLiteral("s")).toUInt();
            if (style < styles.size()) {
                cell.format = formats.value(styles[style].first);
                cell.bold = size_t(styles[style].second) < boldFonts.size() && boldFonts[size_t(styles[style].second)];
            }
        } else if (cells.name() == QStringLiteral("v")) {
            SheetCell& cell = sheet.cells[at];
            cell.value = cells.readElementText();
            if (cell.type == QStringLiteral("s"))
                cell.value = cell.value.toUInt() < strings.size() ? strings[cell.value.toUInt()] : QStringLiteral("?");
        }
    }
    return sheet;
}

// A sheet's date serial number (days since 1899-12-30, the fraction the time of day).
inline QDateTime SheetDateTime(const QString& serial) {
    const double value = serial.toDouble();
    const qint64 days = qint64(value);
    const qint64 seconds = qRound64((value - double(days)) * 86400.0);
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(seconds);
}

// Every cell of the first table of an HTML page, as Qt's HTML reader sees it.
inline TextGrid ReadHtmlTable(const QByteArray& html) {
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    TextGrid grid;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            std::vector<QString>& row = grid.emplace_back();
            for (int c = 0; c < table->columns(); ++c) {
                QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                cursor.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                // A cell that does not wrap keeps its spaces as non-breaking ones.
                row.push_back(cursor.selectedText().replace(QChar::LineSeparator, QLatin1Char('\n')).replace(QChar::Nbsp, QLatin1Char(' ')));
            }
        }
        break;
    }
    return grid;
}

// The cells of an RTF table: \cell ends a cell, \row a row; \uN? characters, \line, \tab and
// escaped \ { } are read, other control words and the font table are skipped.
inline TextGrid ReadRtfTable(const QByteArray& rtf) {
    TextGrid grid;
    std::vector<QString> row;
    QString cell;
    int skipDepth = 0, depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth-- == skipDepth)
                skipDepth = 0;
        } else if (c == '\\') {
            const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (next == '\\' || next == '{' || next == '}') {
                if (!skipDepth)
                    cell += QLatin1Char(next);
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            while (end < rtf.size() && std::isalpha(uchar(rtf[end])))
                ++end;
            const QByteArray word = rtf.mid(i + 1, end - i - 1);
            qsizetype numberEnd = end;
            while (numberEnd < rtf.size() && (rtf[numberEnd] == '-' || std::isdigit(uchar(rtf[numberEnd]))))
                ++numberEnd;
            const int number = rtf.mid(end, numberEnd - end).toInt();
            i = numberEnd < rtf.size() && rtf[numberEnd] == ' ' ? numberEnd : numberEnd - 1;
            if (word == "fonttbl")
                skipDepth = depth;
            if (skipDepth)
                continue;
            if (word == "u") {
                cell += QChar(char16_t(ushort(short(number))));
                ++i;  // the '?' stand-in
            } else if (word == "line") {
                cell += QLatin1Char('\n');
            } else if (word == "tab") {
                cell += QLatin1Char('\t');
            } else if (word == "cell") {
                row.push_back(cell);
                cell.clear();
            } else if (word == "row") {
                grid.push_back(row);
                row.clear();
            }
        } else if (!skipDepth && c != '\n' && c != '\r') {
            cell += QLatin1Char(c);
        }
    }
    return grid;
}

}  // namespace qarvo::test
