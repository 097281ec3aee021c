/*
 * Builds a fixed tool bar from a static table of positions, with a font-size box in the middle.
 * Each table row becomes one action, in table order: a button that emits ButtonClick with its
 * row's index, or a separator. A run of hidden separators makes a gap, and the size box is placed
 * right after that run. The box is editable, but its event filter lets a size through only as a
 * pick: a mouse choice, arrow keys, or the wheel while the box has focus. Each pick reaches
 * listeners through the box's activated signal. setPictures and button find actions again by index
 * through m_positions.
 */
#include "BarraDeFerramentas.h"

#include "Icones.h"
#include "Units.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>
#include <algorithm>

// Rows are {index, picture, tool tip}, and picture 0 marks a separator. The indexes run 1 to 25
// with no holes, so the row with index n is the n-th action appended to m_positions.
const BarraDeFerramentas::Position BarraDeFerramentas::layout[positions] = {
    {1, 1, "New"},     {2, 2, "Open"},        {3, 3, "Save"},
    {4, 0, nullptr},   {5, 4, "Print"},       {6, 17, "Find"},
    {7, 0, nullptr},   {8, 5, "Cut"},         {9, 6, "Copy"},
    {10, 7, "Paste"},  {11, 0, nullptr},      {12, 8, "Bold"},
    {13, 9, "Italic"}, {14, 10, "Underline"}, {15, 11, "Scratched out"},
    {16, 0, nullptr},  {17, 0, nullptr},      {18, 0, nullptr},
    {19, 0, nullptr},  {20, 0, nullptr},      {21, 0, nullptr},
    {22, 0, nullptr},  {23, 13, "Left"},      {24, 14, "Center"},
    {25, 15, "Right"}};

namespace {
constexpr int firstGapSeparator = 16;
constexpr int lastGapSeparator = 22;
// Sizes in twips, converted to pixels when the box is sized; the height never goes below the box's
// own size hint.
constexpr int sizeBoxWidthTwips = 780;
constexpr int sizeBoxHeightTwips = 315;
} // namespace

BarraDeFerramentas::BarraDeFerramentas(const Icones &pictures, QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("BarraDeFerramentas"));
    setWindowTitle(QStringLiteral("Tool Bar"));
    setAccessibleName(QStringLiteral("Tool Bar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    m_sizeBox = new QComboBox;
    m_sizeBox->setObjectName(QStringLiteral("cboTamanhoDaFonte"));
    m_sizeBox->setEditable(true);
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_sizeBox->setToolTip(QStringLiteral("Font"));
    m_sizeBox->setAccessibleName(QStringLiteral("Font"));
    m_sizeBox->setMaxVisibleItems(12);
    m_sizeBox->lineEdit()->setAccessibleName(QStringLiteral("Font"));
    // Only picking an entry applies a size: neither Enter in the text field nor leaving it
    // after typing does.
    m_sizeBox->lineEdit()->installEventFilter(this);
    // Removes every connection from the line edit's editingFinished to the box, so the box does
    // not take over typed text when focus leaves.
    disconnect(m_sizeBox->lineEdit(), &QLineEdit::editingFinished, m_sizeBox, nullptr);
    // The wheel and the arrow keys pick from the size shown, and only in a focused box.
    m_sizeBox->setFocusPolicy(Qt::StrongFocus);
    m_sizeBox->installEventFilter(this);
    m_sizeBox->setFixedSize(
        units::twipsToPixelsXRounded(sizeBoxWidthTwips),
        std::max(units::twipsToPixelsYRounded(sizeBoxHeightTwips), m_sizeBox->sizeHint().height()));

    // Each row appends exactly one action to m_positions, separator or not, which keeps
    // button(index) and the table in step.
    for (const Position &position : layout) {
        QAction *action = nullptr;
        if (position.picture == 0) {
            action = addSeparator();
            // The seven separators in a row only make the gap the size box lies over.
            if (position.index >= firstGapSeparator && position.index <= lastGapSeparator)
                action->setVisible(false);
        } else {
            action = addAction(pictures.picture(position.picture),
                               QString::fromLatin1(position.toolTip));
            action->setToolTip(QString::fromLatin1(position.toolTip));
            action->setCheckable(false);
            // The index is captured by value, so the signal carries the table index rather than
            // anything about the action.
            connect(action, &QAction::triggered, this,
                    [this, index = position.index] { emit ButtonClick(index); });
        }
        action->setProperty("Index", position.index);
        m_positions.append(action);
        // The gap widget is added right after the last hidden separator (index 22), so the box
        // sits just before the Left button (index 23), with 4 px on each side.
        if (position.index == lastGapSeparator) {
            auto *gap = new QWidget;
            auto *box = new QHBoxLayout(gap);
            box->setContentsMargins(4, 0, 4, 0);
            box->addWidget(m_sizeBox);
            addWidget(gap);
        }
    }
}

bool BarraDeFerramentas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sizeBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Swallowing Enter keeps the line edit from acting on it, so a typed size is never applied
        // from the keyboard.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (watched == m_sizeBox && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Arrow keys with Alt or Control are left to the box itself.
        const bool plain = !(keyEvent->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        if (plain && (keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down)) {
            // Down moves to a later entry and Up to an earlier one; the list is ascending, so Down
            // gives a larger size.
            stepSize(keyEvent->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    if (watched == m_sizeBox && event->type() == QEvent::Wheel) {
        // Over a box the user is not in, the wheel is not a pick.
        if (m_sizeBox->hasFocus()) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                stepSize(delta < 0 ? 1 : -1);
        }
        // Wheel events are consumed even when the box lacks focus, so an unfocused box neither
        // changes nor passes the wheel on. Scrolling down (a negative delta) steps to a larger
        // size.
        return true;
    }
    return QToolBar::eventFilter(watched, event);
}

int BarraDeFerramentas::neighbourEntry(int direction) const
{
    // The list is in ascending order; a size between two entries steps to the nearer one on
    // its side, and the ends of the list stay where they are.
    const int count = m_sizeBox->count();
    if (count == 0)
        return -1;
    const QString shown = m_sizeBox->currentText();
    // An exact match is clamped at the ends: with entries 8, 9, 10, 11, 12 and 12 shown, Down
    // stays on index 4.
    const int exact = m_sizeBox->findText(shown, Qt::MatchExactly);
    if (exact >= 0)
        return std::clamp(exact + direction, 0, count - 1);
    bool isNumber = false;
    // Parsed with the default locale, so the decimal separator follows it.
    const double size = QLocale().toDouble(shown, &isNumber);
    if (!isNumber)
        return direction > 0 ? 0 : count - 1;
    // An item whose text does not parse counts as 0.
    const auto entry = [this](int index) { return QLocale().toDouble(m_sizeBox->itemText(index)); };
    // Example: entries 8, 9, 10, 11, 12 with 10.5 shown. Going down, the first entry above 10.5 is
    // 11 (index 3). Going up, the last entry below it is 10 (index 2). A shown size of 72 going
    // down finds nothing above it and stays at the last index.
    if (direction > 0) {
        for (int index = 0; index < count; ++index) {
            if (entry(index) > size)
                return index;
        }
        return count - 1;
    }
    for (int index = count - 1; index >= 0; --index) {
        if (entry(index) < size)
            return index;
    }
    return 0;
}

// An empty box gives -1, and nothing changes.
void BarraDeFerramentas::stepSize(int direction)
{
    const int index = neighbourEntry(direction);
    if (index < 0)
        return;
    m_sizeBox->setCurrentIndex(index);
    // The edit text is set as well, because typed text may differ from the current item.
    m_sizeBox->setEditText(m_sizeBox->itemText(index));
    // Picking an entry by key is a pick like one with the mouse.
    emit m_sizeBox->activated(index);
}

// Only buttons get a new icon. Every table index lies within 1..size, so button() never returns
// null here.
void BarraDeFerramentas::setPictures(const Icones &pictures)
{
    for (const Position &position : layout) {
        if (position.picture != 0)
            button(position.index)->setIcon(pictures.picture(position.picture));
    }
}

QAction *BarraDeFerramentas::button(int index) const
{
    // Indexes are 1-based; 0 and anything past the last position give nullptr.
    return index >= 1 && index <= m_positions.size() ? m_positions.at(index - 1) : nullptr;
}
