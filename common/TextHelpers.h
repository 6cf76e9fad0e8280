#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Small text routines shared by every reader of the data files.

// Removes the characters with code 32 or below at both ends.
QString TrimText(QStringView text);
QStringView TrimmedView(QStringView text);

// Lower-cases the letters A to Z only, as every comparison of the program does.
QString LowerAZ(QStringView text);

// Cuts one delimited line into its fields. Only the delimiter separates; a field that begins
// with '"' runs to the next single '"', and "" inside it stands for one '"'. `list` is emptied
// first. With `maxFields`, the cutting stops after that many fields.
void SplitText(QChar delimiter, QStringView text, QStringList& list, qsizetype maxFields = -1);

// A count as German texts write it, whatever the locale: "1.000.000".
QString GermanCount(qint64 count);

// A value on one line of text another program reads (a calendar's text values): tabs and line
// breaks become blanks, every other control character (C0, DEL, C1) becomes U+FFFD, so that
// nothing in a contract can steer the reader.
QString ControlFreeLine(QString text);
// A value shown beside others (a terminal line, a notification, a window's title line): as
// ControlFreeLine, and a text holding directional formatting (a right-to-left override or
// embedding) is isolated between U+2068 and U+2069, so that it cannot reorder its neighbours;
// the isolates of the text itself are paired first, so that none reaches beyond the cell.
QString SingleLineCell(QString text);
// A tooltip that shows `text` as it stands. Qt lays out a tooltip that looks like HTML as rich
// text, so that a company "<img width=30000 height=30000>" would become a picture of gigabytes:
// a text holding '<' (or "&lt;", which Qt takes for HTML too) is given escaped in a paragraph
// that keeps its spaces and lines.
QString PlainToolTip(const QString& text);

// Removes CR LF, TAB, "kqo" (any letter case) and spaces, in that order, pass by pass.
QString CleanText(QStringView text);
// The characters U+0021 to U+007E of the cleaned text.
QString PrintableText(QStringView text);
// True when the whole content of a file looks enciphered rather than plain.
bool IsEnciphered(QStringView text);
