#pragma once

#include "Printer.h"

#include <QtGlobal>

// The editor's format-range: laying out and drawing one printed page of the document.
// Lengths are twips; character positions count as the editor's Text does (a paragraph
// break is one character, a picture one).

struct RECT {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

struct CHARRANGE {
    qint32 cpMin = 0;
    qint32 cpMax = -1; // -1: to the end of the text
};

struct FORMATRANGE {
    DeviceContext hdc;       // the device to draw on
    DeviceContext hdcTarget; // the device to lay out for (its resolution sets the fonts')
    RECT rc;                 // where the text goes, in rcPage's coordinates
    RECT rcPage;             // the printable area; its corner is the devices' origin
    CHARRANGE chrg;
};

// RichTextBox::FormatRange(draw, range) lays out the characters from chrg.cpMin on at the
// target's resolution, wrapping lines at rc's width, places the lines that fit rc's height
// (the first line always, even when it is taller), draws them on hdc when draw is true, and
// returns the index of the first character not placed: the text's length when everything
// fit. A page starts at the line that holds cpMin. The layout is made on a copy of the
// document, which is never changed, and is kept between calls until FormatRange(false,
// nullptr) frees it. Throws PrintError when it has to draw without a device context.
