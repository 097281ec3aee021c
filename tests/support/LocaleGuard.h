#pragma once

#include <QLocale>

// Makes a locale the default for as long as the guard lives, and puts the previous default
// back however the test ends (a failed check returns from the test function early).
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_previous); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale m_previous;
};
