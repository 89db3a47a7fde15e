#pragma once

#include <string>

#include "platform/screen/picture.h"

namespace kestovan {

// The words on the screen, for a screen reader: the rows of text the program
// printed, read from the characters (never from the pixels), each without
// the blanks at its ends, blank rows left out, one a line. In the text mode
// those are the 80 x 25 cells, in the graphics mode its 40 x 25 text grid.
// Characters outside printable ASCII (code page 437's lines and blocks) read
// as blanks.
std::string screenWords(const Picture& picture);

// One row of text (1..25) as screenWords reads it, blanks and all.
std::string readableRow(const Picture& picture, int row);

}  // namespace kestovan
