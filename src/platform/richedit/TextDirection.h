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
// nothing. A paragraph with no strong character keeps it unset, so that what is typed
// into it still decides.
void settle(QTextBlockFormat &format, const QTextBlock &block);

} // namespace textdirection
