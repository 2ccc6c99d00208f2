// The face colour of the launcher's buttons, which a deployment may change
// with the text file \kvo\kestrum.ini: its last line holding "RGB(r,g,b)"
// gives the colour.
#pragma once

#include <optional>
#include <string_view>

#include "ce/types.h"

// The colour of one line; none when it holds no complete "RGB(r,g,b)".
// Each value is read as a decimal number and only its lowest 8 bits count.
std::optional<COLORREF> ColourOfLine(std::string_view line);

// The colour the file below the installation root gives, or `colour`
// unchanged when there is no file or no colour line in it.
COLORREF LoadSkinColour(std::u16string_view installRoot, COLORREF colour);
