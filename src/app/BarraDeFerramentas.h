#pragma once

#include <QToolBar>

class QAction;
class QComboBox;
class Icones;

// The toolbar: 25 positions addressed by their Index (from 1), push buttons with
// pictures and tool-tips and separators, and the font-size box over the gap that the
// seven separators 16 to 22 make. A click reports the button's Index; the buttons never
// stay pressed and never show the selection's state.
class BarraDeFerramentas : public QToolBar {
    Q_OBJECT

public:
    static constexpr int positions = 25;

    struct Position {
        int index;
        int picture; // number in the image list; 0 for a separator
        const char *toolTip;
    };
    static const Position layout[positions];

    BarraDeFerramentas(const Icones &pictures, QWidget *parent = nullptr);

    QAction *button(int index) const; // 1-based; separators included
    // Gives the buttons their pictures from another image list.
    void setPictures(const Icones &pictures);
    QComboBox *cboTamanhoDaFonte() const { return m_sizeBox; }

signals:
    void ButtonClick(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list entry next to the size shown, downwards (1) or upwards (-1); -1 for none.
    int neighbourEntry(int direction) const;
    void stepSize(int direction);

    QList<QAction *> m_positions;
    QComboBox *m_sizeBox = nullptr;
};
