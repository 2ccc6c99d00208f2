/*
 * Feeds a text file to a callback in bounded pieces, stopping early when the callback declines
 * more.
 */
#include "supervision/text_pieces.h"

#include "ce/crt.h"

bool ReadTextPieces(const std::u16string& path, const std::function<bool(std::string_view)>& piece) {
  FILE* file = _wfopen(path.c_str(), u"rt");
  if (!file) return false;
  ReadTextPiecesIn(file, piece);
  std::fclose(file);
  return true;
}

void ReadTextPiecesIn(FILE* file, const std::function<bool(std::string_view)>& piece) {
  // The extra char holds the null fgets appends.
  char text[kTextPieceChars + 1] = {};
  while (std::fgets(text, sizeof text, file)) {
    if (!piece(text)) break;
  }
}
