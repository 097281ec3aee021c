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

// The user's short date format, and ISO yyyy-MM-dd.
std::optional<QDate> textToDate(const QString &text);

} // namespace localetext
