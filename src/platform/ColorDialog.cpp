/*
 * Runs the toolkit's colour picker; an invalid result, from a cancelled dialog, becomes no value,
 * so Color stays unchanged.
 */
#include "ColorDialog.h"

#include <QApplication>
#include <QColorDialog>

std::optional<QColor> QtColorDialogRunner::run(const QColor &current)
{
    const QColor chosen =
        QColorDialog::getColor(current, QApplication::activeWindow(), QStringLiteral("Color"));
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void ColorDialog::ShowColor()
{
    if (const std::optional<QColor> chosen = m_runner.run(Color))
        Color = *chosen;
}
