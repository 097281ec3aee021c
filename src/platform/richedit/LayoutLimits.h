#pragma once

#include <QStringView>

class QTextDocument;

// What keeps laying out a document near linear in its size.
namespace layoutlimits {

// Longest run without a space the layout breaks lines in words: a longer run (a word of
// a hundred thousand letters, a file of NUL bytes) is looked at to its end for every line
// it fills, which grows with the square of its length.
constexpr qsizetype maxWordLength = 10000;

// True when the text holds a run of more than maxWordLength characters without white
// space; such a document is wrapped anywhere rather than at word boundaries.
bool hasOverlongWord(QStringView text);

// Height of the page the editor lays its document out on. Without a page height the
// layout takes 8,388,607 pixels as the page, and a document that reaches that far (some
// 600,000 lines) makes it wait for a page break that never comes: the program hangs. On
// pages of this height the layout goes on; a document shorter than one page looks the
// same, and a longer one gets a few pixels of space where a page ends.
constexpr double pageHeight = 4'000'000;

// Gives the document that page height when the editor left its pages without one (it
// does so on every resize and change of the wrap width).
void keepPageHeight(QTextDocument &document);

} // namespace layoutlimits
