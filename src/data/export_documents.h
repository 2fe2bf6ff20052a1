#pragma once
// The text kinds of a grid export, each a whole file's bytes.

#include <QByteArray>
#include <QString>

namespace qarvo {

struct ExportTable;

// Tab-separated, UTF-8 with a byte-order mark so spreadsheets read the Chinese text; tabs and
// line breaks inside a cell become spaces.
QByteArray TabSeparatedText(const ExportTable& table);

// An HTML page holding one table, every text escaped; |title| names the page.
QByteArray HtmlTable(const ExportTable& table, const QString& title);

// An RTF document holding one table; every character outside ASCII as a \uN? escape.
QByteArray RtfTable(const ExportTable& table);

}  // namespace qarvo
