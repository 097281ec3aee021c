#pragma once

#include <QStringList>

// The fonts the platform offers for the screen, in the order the platform gives them.
class ScreenFonts {
public:
    virtual ~ScreenFonts() = default;
    virtual QStringList fonts() const = 0;
};

// The font families of the toolkit's font database, each once and without the platform's
// private ones.
class QtScreenFonts : public ScreenFonts {
public:
    QStringList fonts() const override;
};
