#pragma once

#include <QColor>
#include <optional>

// Runs the system's colour dialog, modal, starting at the colour given; no value when the
// user closed it without choosing.
class ColorDialogRunner {
public:
    virtual ~ColorDialogRunner() = default;
    virtual std::optional<QColor> run(const QColor &current) = 0;
};

// The toolkit's colour dialog, over the window that is active.
class QtColorDialogRunner : public ColorDialogRunner {
public:
    std::optional<QColor> run(const QColor &current) override;
};

// A colour dialog such as the font dialog's `cmmCor`. Color is the colour chosen last, black
// until a colour is chosen; closing the dialog without a choice leaves it as it was.
class ColorDialog {
public:
    explicit ColorDialog(ColorDialogRunner &runner) : m_runner(runner) {}

    QColor Color = Qt::black;

    void ShowColor();

private:
    ColorDialogRunner &m_runner;
};
