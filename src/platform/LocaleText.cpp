#include "LocaleText.h"

#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>

namespace localetext {

namespace {
QLocale userLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}
} // namespace

QString numberToText(double value)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    return userLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> textToNumber(const QString &text)
{
    bool ok = false;
    const double value = userLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString timeToText(const QTime &time)
{
    // The locale's short time format, with seconds added after the minutes when it has none.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
        else
            format = QStringLiteral("HH:mm:ss");
    }
    return locale.toString(time, format);
}

QString dateToText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

namespace {

// The user's short date format when it is three numbers (day, month, year in some order):
// the order of the fields and the texts around and between them.
struct NumericDateFormat {
    QString order;                   // 'd', 'M' and 'y', each once, in the format's order
    std::array<QString, 4> literals; // before, between and after the fields
};

std::optional<NumericDateFormat> numericDateFormat(const QString &format)
{
    NumericDateFormat result;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) { // quoted text
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            result.literals[result.order.size()] += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c.isLetter()) {
            qsizetype run = i;
            while (run < format.size() && format.at(run) == c)
                ++run;
            const qsizetype length = run - i;
            const bool numeric = (c == QLatin1Char('d') && length <= 2) ||
                                 (c == QLatin1Char('M') && length <= 2) ||
                                 (c == QLatin1Char('y') && (length == 2 || length == 4));
            if (!numeric || result.order.contains(c) || result.order.size() == 3)
                return std::nullopt;
            result.order += c;
            i = run;
            continue;
        }
        result.literals[result.order.size()] += c;
        ++i;
    }
    if (result.order.size() != 3)
        return std::nullopt;
    return result;
}

// Direction marks that some locales put around the separators; they are not typed.
QString withoutDirectionMarks(QString text)
{
    text.remove(QChar(0x200E)).remove(QChar(0x200F)).remove(QChar(0x061C));
    return text;
}

enum class LiteralPlace { Edge, Between };

// A literal of the format as a pattern: blanks around it are optional, the literals before
// the first and after the last number may be left out, and a literal that is only blanks
// needs at least one blank between two numbers.
QString literalPattern(const QString &literal, LiteralPlace place)
{
    const QString visible = withoutDirectionMarks(literal).trimmed();
    if (visible.isEmpty())
        return place == LiteralPlace::Between ? QStringLiteral("\\s+") : QStringLiteral("\\s*");
    const QString pattern =
        QStringLiteral("\\s*") + QRegularExpression::escape(visible) + QStringLiteral("\\s*");
    return place == LiteralPlace::Between ? pattern
                                          : QStringLiteral("(?:") + pattern + QStringLiteral(")?");
}

// The value of a run of decimal digits of any script.
int numberOf(const QString &digits)
{
    int value = 0;
    for (const QChar digit : digits)
        value = value * 10 + digit.digitValue();
    return value;
}

// Two-digit years fall in the hundred years from 80 years before the current year to 19
// after it.
int fullYear(const QString &digits, int currentYear)
{
    const int year = numberOf(digits);
    if (digits.size() != 2)
        return year;
    const int first = currentYear - 80;
    return first + ((year - first % 100) % 100 + 100) % 100;
}

std::optional<QDate> numericDate(const QString &text, const NumericDateFormat &format,
                                 int currentYear)
{
    QString pattern = QStringLiteral("^") + literalPattern(format.literals[0], LiteralPlace::Edge);
    for (qsizetype field = 0; field < 3; ++field) {
        pattern += format.order.at(field) == QLatin1Char('y') ? QStringLiteral("(\\d{4}|\\d{2})")
                                                              : QStringLiteral("(\\d{1,2})");
        pattern += literalPattern(format.literals[field + 1],
                                  field < 2 ? LiteralPlace::Between : LiteralPlace::Edge);
    }
    pattern += QStringLiteral("$");
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption)
            .match(withoutDirectionMarks(text));
    if (!match.hasMatch())
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (qsizetype field = 0; field < 3; ++field) {
        const QString digits = match.captured(int(field) + 1);
        switch (format.order.at(field).toLatin1()) {
        case 'd':
            day = numberOf(digits);
            break;
        case 'M':
            month = numberOf(digits);
            break;
        default:
            year = fullYear(digits, currentYear);
            break;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> isoDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!iso.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDate> textToDate(const QString &text, int currentYear)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto date = isoDate(trimmed))
        return date;
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    if (const auto numeric = numericDateFormat(shortFormat))
        return numericDate(trimmed, *numeric, currentYear);
    // A short format with names in it: the locale's own reading.
    const QDate date = locale.toDate(trimmed, shortFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace localetext
