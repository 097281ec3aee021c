#pragma once

#include <QWidget>

// The about box: no title bar, light yellow, at a fixed place. A click on its own
// surface closes it; a click on one of its labels does nothing.
class frmSobre : public QWidget {
    Q_OBJECT

public:
    static constexpr int clientWidthTwips = 3645;
    static constexpr int clientHeightTwips = 2820;
    static constexpr int leftTwips = 3450;
    static constexpr int topTwips = 2070;

    frmSobre();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Form_Click();
};
