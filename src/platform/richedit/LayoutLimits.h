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

// Height of the page a document is laid out on once it may grow tall. Without a page
// height the layout takes 8,388,607 pixels as the page, and a document that reaches that
// far makes it wait for a page break that never comes: the program hangs. On pages of
// this height the layout goes on; a document shorter than one page looks the same, and a
// longer one gets a few pixels of space where a page ends. Pages cost time too: with
// them the layout lays every table after a change out again.
constexpr double pageHeight = 4'000'000;

// Estimated height from which the editor gives its document pages: well short of the
// height where the layout stops, as the estimate is generous but no bound.
constexpr double pagesFromHeight = 3'000'000;

// Gives the document that page height when it has no page height.
void keepPageHeight(QTextDocument &document);

// A generous estimate of how tall text gets: every character as wide as its font's size,
// every line one and a half times as tall, each paragraph its spacing and a line of its
// own, each line break a line and each picture its height. It adds up as text is added
// and is worked out at any wrap width.
struct HeightEstimate {
    double area = 0;  // width times height of the characters, times how narrow their column is
    double fixed = 0; // pixels that do not depend on the wrap width

    // Pixels at that wrap width (lines that do not wrap when it is 0 or less).
    double at(double wrapWidth) const;
    HeightEstimate &operator+=(const HeightEstimate &other);
};

// The estimate of the document's text from..to (positions); each paragraph that starts
// there brings its spacing and its line.
HeightEstimate estimateHeight(const QTextDocument &document, int from, int to);

} // namespace layoutlimits
