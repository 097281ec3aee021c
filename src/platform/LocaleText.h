#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The program's conversions between numbers or dates and text, under the user's locale.
// A text that does not convert gives no value, never a silent zero.
namespace localetext {

// Shortest plain decimal form, the locale's decimal separator, no grouping:
// 0 -> "0", 2 -> "2", 9.75 -> "9.75" (or "9,75").
QString numberToText(double value);
std::optional<double> textToNumber(const QString &text);

QString timeToText(const QTime &time); // the user's time format, with seconds
QString dateToText(const QDate &date); // the user's short date format

// ISO yyyy-MM-dd, or the order of day, month and year and the separators of the user's
// short date format, with one or two digits for the day and the month and two or four for
// the year. A two-digit year is taken in the hundred years from 80 years before the current
// year to 19 after it (in 2026: 16/12/26 is 16 December 2026 where the day comes first,
// 31/12/99 is 1999, 1/1/45 is 2045). Blanks around the separators are allowed. A short
// format that spells out names is read by the locale itself.
std::optional<QDate> textToDate(const QString &text, int currentYear);

} // namespace localetext
