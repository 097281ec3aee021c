#pragma once

#include <QPushButton>
#include <QString>

class QLineEdit;
class QWidget;

// Building a dialog's controls at the places its layout gives in twips. Every control is
// named by its control name, so tests and assistive tools find it by that name.
namespace dialogcontrols {

struct Twips {
    int left, top, width, height;
};

// Names the control and places it inside its parent.
void place(QWidget *control, const char *name, Twips twips);

// A captioned control (label, button, check box, option button, frame).
template <typename Control>
Control *add(QWidget *parent, const char *name, const QString &caption, Twips twips)
{
    auto *control = new Control(caption, parent);
    place(control, name, twips);
    return control;
}

// A text box; it has no caption of its own, so it is given an accessible name.
QLineEdit *addTextBox(QWidget *parent, const char *name, const QString &accessibleName,
                      Twips twips);

// Shows every text of the window whole at the platform's default font: a label, check box
// or option button narrower than its text is widened; controls to its right move along and
// the window (or the frame holding the control) grows by what no longer fits.
void fitTexts(QWidget *window);

// A push button whose caption wraps onto more lines when it is wider than the button.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace dialogcontrols
