/*
 * Converts between UTF-16 and the single-byte code page, one character or a whole text at a time.
 * Only bytes 0x80 to 0x9F need the table; the others equal their character's value, so the way
 * back searches just those 32 entries.
 */
#include "base/codepage.h"

namespace kp::text {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t from_codepage(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return static_cast<char16_t>(byte);
}

int to_codepage(char16_t c) {
  // U+0080 to U+009F go on to the search: U+0081 is in the table, U+0080 is not and gives -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

std::u16string from_codepage(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += from_codepage(static_cast<unsigned char>(b));
  return out;
}

std::string to_codepage(std::u16string_view s, char replacement) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    const int b = to_codepage(c);
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

}  // namespace kp::text
