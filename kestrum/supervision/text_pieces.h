// The system's own text files (the colour file, the storage card's start-up
// list) are single-byte text in the device's code page, read with reads of
// at most 252 characters: a line is one piece, or several when it is longer.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kTextPieceChars = 252;

// Hands each piece of the file, in order and with its line break when it
// has one, to `piece` while that returns true; the last line counts without
// a line break too. FALSE when the file cannot be opened.
bool ReadTextPieces(const std::u16string& path, const std::function<bool(std::string_view)>& piece);
// The same over a stream already open in text mode, which stays open.
void ReadTextPiecesIn(FILE* file, const std::function<bool(std::string_view)>& piece);
