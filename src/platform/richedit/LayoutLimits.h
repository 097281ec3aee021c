#pragma once

#include <QStringView>

// What keeps laying out a document near linear in its size.
namespace layoutlimits {

// Longest run without a space the layout breaks lines in words: a longer run (a word of
// a hundred thousand letters, a file of NUL bytes) is looked at to its end for every line
// it fills, which grows with the square of its length.
constexpr qsizetype maxWordLength = 10000;

// True when the text holds a run of more than maxWordLength characters without white
// space; such a document is wrapped anywhere rather than at word boundaries.
bool hasOverlongWord(QStringView text);

} // namespace layoutlimits
