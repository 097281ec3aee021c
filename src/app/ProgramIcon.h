#pragma once

#include <QIcon>

// The program's icon, in the sizes the desktop is given: 16, 32, 48, 64, 128 and 256 pixels.
namespace programicon {

// The 16 x 16 picture alone: what the window shows of the icon when it first appears (a
// maximized document's icon in the menu bar). Reading and handing over the larger sizes
// can wait until then.
QIcon firstPicture();
// Every size.
QIcon allSizes();

} // namespace programicon
