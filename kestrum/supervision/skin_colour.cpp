/*
 * Scans a text file for colour lines, letting each one that parses replace the colour held so far.
 * The caller's colour is the starting value, so it survives when nothing parses.
 */
#include "supervision/skin_colour.h"

#include <cstdlib>
#include <string>

#include "supervision/text_pieces.h"

namespace {

constexpr std::u16string_view kColourFile = u"\\kvo\\kestrum.ini";

// strtol's reading: leading blanks and a sign, digits up to the first other
// character, 0 without digits.
BYTE ValueOf(std::string_view text) {
  // strtol needs a terminating null, which a view into the middle of a line lacks.
  const std::string value(text);
  // The mask wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
  return static_cast<BYTE>(std::strtol(value.c_str(), nullptr, 10) & 0xFF);
}

}  // namespace

std::optional<COLORREF> ColourOfLine(std::string_view line) {
  const auto open = line.find("RGB(");
  if (open == std::string_view::npos) return std::nullopt;
  // For "RGB(10,20,30)" this leaves "10,20,30)", with the commas at 2 and 5 and the bracket at 8,
  // which cuts out "10", "20" and "30".
  const std::string_view rest = line.substr(open + 4);
  const auto firstComma = rest.find(',');
  if (firstComma == std::string_view::npos) return std::nullopt;
  const auto secondComma = rest.find(',', firstComma + 1);
  if (secondComma == std::string_view::npos) return std::nullopt;
  const auto close = rest.find(')', secondComma + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const BYTE red = ValueOf(rest.substr(0, firstComma));
  const BYTE green = ValueOf(rest.substr(firstComma + 1, secondComma - firstComma - 1));
  const BYTE blue = ValueOf(rest.substr(secondComma + 1, close - secondComma - 1));
  return RGB(red, green, blue);
}

COLORREF LoadSkinColour(std::u16string_view installRoot, COLORREF colour) {
  std::u16string path(installRoot);
  path += kColourFile;
  ReadTextPieces(path, [&](std::string_view line) {
    if (const auto parsed = ColourOfLine(line)) colour = *parsed;
    return true;
  });
  return colour;
}
