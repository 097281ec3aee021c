/*
 * Shows a modal message box over the active window. The program's button set and icon are mapped
 * to the toolkit's standard ones, the default and escape buttons are picked by position in the
 * set, and the clicked button is turned back into the program's answer.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

QString programTitle()
{
    return QStringLiteral("Tinora");
}

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

// The order in each set matters: defaultButton indexes it, and its last entry is both the escape
// button and the fallback answer.
std::vector<ButtonChoice> buttonsFor(MessageButtons set)
{
    switch (set) {
    case MessageButtons::Ok:
        return {{QMessageBox::Ok, MessageAnswer::Ok}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, MessageAnswer::Ok}, {QMessageBox::Cancel, MessageAnswer::Cancel}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MessageAnswer::Yes},
                {QMessageBox::No, MessageAnswer::No},
                {QMessageBox::Cancel, MessageAnswer::Cancel}};
    }
    // Reached only for a value outside the enum; it falls back to OK alone.
    return {{QMessageBox::Ok, MessageAnswer::Ok}};
}

QMessageBox::Icon iconFor(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageAnswer QtMessageBoxes::show(const MessageBoxRequest &request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title.isEmpty() ? programTitle() : request.title);
    // A lone carriage return is a line break in the program's message texts.
    QString text = request.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setIcon(iconFor(request.icon));

    const auto choices = buttonsFor(request.buttons);
    for (const auto &choice : choices)
        box.addButton(choice.button);
    // defaultButton is clamped into the set: -1 gives the first button, and 5 with YesNoCancel
    // gives Cancel.
    const auto &preferred = choices.at(std::min<size_t>(
        static_cast<size_t>(std::max(0, request.defaultButton)), choices.size() - 1));
    box.setDefaultButton(preferred.button);
    box.setEscapeButton(choices.back().button); // Esc answers Cancel, or OK when alone

    box.exec();
    // When the clicked button matches none in the set, the last entry's answer is returned, the
    // same one Esc gives.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &choice : choices) {
        if (choice.button == clicked)
            return choice.answer;
    }
    return choices.back().answer;
}
