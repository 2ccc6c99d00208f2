/*
 * Stateless helpers that decode a file's bytes, split text into lines and trim it.
 */
#include "pocketpc/text_file.h"

#include "base/codepage.h"

namespace kp::pocketpc {

std::u16string decode_text_file(std::string_view bytes) {
  // Compared as unsigned, because a signed char would hold 0xFF as -1.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string out;
    // Low byte first: 41 00 gives "A". An odd byte at the end is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
  }
  return text::from_codepage(bytes);
}

std::vector<std::u16string> split_lines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // CR and LF together are one break: "a\r\n\nb" gives "a", "" and "b". A break at the very end
    // adds no empty line.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

// The result points into the caller's text and must not outlive it.
std::u16string_view trim(std::u16string_view s) {
  constexpr std::u16string_view blanks = u" \t\r\n";
  const auto first = s.find_first_not_of(blanks);
  if (first == std::u16string_view::npos) return {};
  const auto last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

}  // namespace kp::pocketpc
