// The device's single-byte code page, Windows-1252, in both directions: what
// the shell's network report is written in and what its server reads. Plain
// C++ without the platform, for the host's tools as well.
#pragma once

#include <algorithm>
#include <array>

namespace kestrum {

// The characters of the bytes 0x80..0x9F; 0 where the code page has none.
// The bytes 0xA0..0xFF are those of Latin-1.
inline constexpr std::array<char16_t, 32> kCodePageHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of `c`; '?' for what the code page cannot hold.
inline char CodePageByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  const auto it = std::find(kCodePageHighControls.begin(), kCodePageHighControls.end(), c);
  if (c != 0 && it != kCodePageHighControls.end())
    return static_cast<char>(0x80 + (it - kCodePageHighControls.begin()));
  return '?';
}

// The character of `byte`; U+FFFD for the five bytes the code page leaves out.
inline char16_t CodePageChar(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t c = kCodePageHighControls[byte - 0x80];
  return c ? c : char16_t{0xFFFD};
}

}  // namespace kestrum
