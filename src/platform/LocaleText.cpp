#include "LocaleText.h"

#include <QLocale>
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

std::optional<QDate> textToDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
    if (!date.isValid())
        date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace localetext
