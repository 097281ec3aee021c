#pragma once

#include <QAbstractButton>
#include <QColor>

// A picture box that shows one colour, its background colour, and is chosen by a click (or
// the space bar). BorderStyle 1 gives it a border, the mark of the box chosen last; assistive
// technology reads the mark as the box being checked.
class ColourBox : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColourBox(QWidget *parent, const QColor &colour = QColor());

    QColor BackColor() const { return m_colour; }
    void setBackColor(const QColor &colour);
    int BorderStyle() const { return isChecked() ? 1 : 0; }
    void setBorderStyle(int style) { setChecked(style == 1); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The mark is set by the dialog, not by the click itself.
    void nextCheckState() override {}

private:
    QColor m_colour;
};
