// The device's single-byte code page, Windows-1252: what "text" means in
// files written in text mode and in single-byte literals.
#pragma once

#include <string>
#include <string_view>

namespace kp::text {

// The character a code-page byte stands for. The five bytes Windows-1252
// leaves undefined map to the C1 control with the same value, as the
// device's own conversion does, so every byte round-trips.
char16_t from_codepage(unsigned char byte);
// The byte for a character, or -1 when the code page has none.
int to_codepage(char16_t c);

std::u16string from_codepage(std::string_view bytes);
// Characters the code page lacks become `replacement`.
std::string to_codepage(std::u16string_view s, char replacement = '?');

}  // namespace kp::text
