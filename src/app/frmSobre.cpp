/*
 * Builds the borderless, fixed-size about window from twip positions and closes it on a left
 * click. The constructor places four labels through addLabel, then calls fitTexts so no caption is
 * clipped. Only presses on the window's bare surface reach mousePressEvent, which sends left
 * clicks through Form_Click to close(), and WA_DeleteOnClose then destroys the widget.
 */
#include "frmSobre.h"

#include "DialogControls.h"
#include "Units.h"

#include <QLabel>
#include <QMouseEvent>

namespace {
QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, QRect twips)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(units::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    // A click on a label stays with the label.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

QFont fontOf(const QString &family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}
} // namespace

frmSobre::frmSobre() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSobre"));
    setAccessibleName(QStringLiteral("About Tinora"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The program runs on while the about box is open, even after the main window closed.
    setAttribute(Qt::WA_QuitOnClose, true);

    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    setPalette(yellow);
    setAutoFillBackground(true);
    setGeometry(units::twipsRect(leftTwips, topTwips, clientWidthTwips, clientHeightTwips));
    // Setting the minimum equal to the maximum marks the window fixed, so fitTexts keeps it fixed
    // when it widens it.
    setFixedSize(size());

    QLabel *title = addLabel(this, "Label1", QStringLiteral("Tinora"), {1080, 240, 1575, 615});
    title->setFont(fontOf(QStringLiteral("Times New Roman"), 24));
    QPalette red = title->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    title->setPalette(red);

    QLabel *version =
        addLabel(this, "Label3", QStringLiteral("for   Windows   ver. 4.0"), {840, 840, 2295, 255});
    version->setFont(fontOf(QStringLiteral("MS Sans Serif"), 9.75));

    addLabel(this, "Label4", QStringLiteral("tinora@tinora.example"), {840, 1320, 2295, 255});

    QLabel *hint = addLabel(this, "Label2", QStringLiteral("Click on this window to close it!"),
                            {720, 2160, 2295, 255});
    // Needed for the label to paint its own Window color over the yellow instead of showing
    // through.
    hint->setAutoFillBackground(true);
    QPalette buttonFace = hint->palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    hint->setPalette(buttonFace);

    // Every caption shows whole at the platform's default font.
    dialogcontrols::fitTexts(this);
}

void frmSobre::mousePressEvent(QMouseEvent *event)
{
    // Right and middle presses are ignored.
    if (event->button() == Qt::LeftButton)
        Form_Click();
}

void frmSobre::Form_Click()
{
    close();
}
