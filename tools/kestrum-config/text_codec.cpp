/*
 * Converts whole strings between UTF-8 and UTF-16 through iconv and gives a result only when the
 * entire input converted. The UTF-16 side is little-endian by name, so the two public functions
 * join and split code units low byte first, whatever the host's byte order.
 */
#include "text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// One conversion with glibc's iconv; null on any invalid or cut sequence.
std::optional<std::string> Convert(const char* to, const char* from, const char* bytes, std::size_t size) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Room for the worst growth: UTF-8 to UTF-16LE at most doubles the bytes, and the other way adds
  // at most half, so a valid text never runs out of space.
  std::vector<char> out(size * 2 + 16);
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = size;
  char* at = out.data();
  std::size_t outLeft = out.size();
  const bool ok = iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return std::string(out.data(), out.size() - outLeft);
}

}  // namespace

std::optional<std::u16string> Utf16Of(std::string_view utf8) {
  const auto bytes = Convert("UTF-16LE", "UTF-8", utf8.data(), utf8.size());
  if (!bytes) return std::nullopt;
  std::u16string text(bytes->size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                    static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8);
  return text;
}

std::optional<std::string> Utf8Of(std::u16string_view utf16) {
  std::string bytes;
  bytes.reserve(utf16.size() * 2);
  for (char16_t c : utf16) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return Convert("UTF-8", "UTF-16LE", bytes.data(), bytes.size());
}
