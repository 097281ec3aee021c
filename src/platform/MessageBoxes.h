#pragma once

#include <QString>

// Message boxes as the program uses them: a fixed text, a title, a set of
// buttons, an optional icon and a default button. The answer is the button
// the user chose.
enum class MessageButtons { Ok, OkCancel, YesNoCancel };
enum class MessageIcon { None, Question, Information, Warning, Critical };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString text;
    QString title; // empty: the program's title
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 0; // 0-based position in the button set
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(const MessageBoxRequest &request) = 0;
};

// The title shown by a message box that was given none.
QString programTitle();

class QtMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(const MessageBoxRequest &request) override;
};
