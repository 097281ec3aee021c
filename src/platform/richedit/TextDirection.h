#pragma once

#include <QStringView>
#include <optional>

class QTextBlock;
class QTextBlockFormat;

namespace textdirection {

// The direction of a paragraph of this text by its first strong character (left-to-right
// or right-to-left), as the toolkit works it out; none when no character is strong.
std::optional<Qt::LayoutDirection> ofText(QStringView text);

// A paragraph without a direction of its own gets the one its text has. The toolkit works
// out an unset direction from the text again each time it moves the paragraph, which on a
// keystroke it does for every paragraph after the caret; set, it shows the same and costs
// nothing. A paragraph with no strong character near its start keeps it unset, so that
// the toolkit still decides, and what is typed into it.
void settle(QTextBlockFormat &format, const QTextBlock &block);

// After an edit: a paragraph whose direction was set from its text follows its text again
// (Hebrew typed at its start, a new paragraph split off one in the other direction, its
// text deleted), as one step with the edit for undo. Returns whether it changed.
bool follow(const QTextBlock &block);

} // namespace textdirection
