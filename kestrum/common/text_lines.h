// The system's text files (update.ini, script.ini): single-byte text in the
// device's code page, read line by line in pieces of at most 252 characters,
// each piece handled as a line of its own; a last line without a line break
// counts like any other.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kTextLinePiece = 252;

// Calls `line` for every piece, its line break left on; false when the file
// cannot be opened.
bool ForEachTextLine(const std::u16string& path, const std::function<void(std::u16string_view)>& line);
// The same over a stream already open in text mode, which stays open.
void ForEachTextLineIn(FILE* file, const std::function<void(std::u16string_view)>& line);

// Without leading and trailing white space (blanks, tabs, line breaks).
std::u16string_view Trimmed(std::u16string_view text);
