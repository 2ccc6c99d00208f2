/*
 * Reads a text file piece by piece and passes each piece to a callback.
 */
#include "common/text_lines.h"

#include "ce/crt.h"

bool ForEachTextLine(const std::u16string& path, const std::function<void(std::u16string_view)>& line) {
  FILE* file = _wfopen(path.c_str(), u"rt");
  if (!file) return false;
  ForEachTextLineIn(file, line);
  fclose(file);
  return true;
}

void ForEachTextLineIn(FILE* file, const std::function<void(std::u16string_view)>& line) {
  // The same buffer serves every piece, so a callback must copy whatever it keeps beyond its call.
  WCHAR piece[kTextLinePiece + 1] = {};
  while (fgetws(piece, kTextLinePiece + 1, file)) line(piece);
}

std::u16string_view Trimmed(std::u16string_view text) {
  constexpr std::u16string_view kSpace = u" \t\r\n\v\f";
  const auto first = text.find_first_not_of(kSpace);
  // Blank text must leave here, as substr would throw on npos.
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}
