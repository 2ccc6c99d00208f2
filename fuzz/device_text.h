// A text file of the device as the programs read it, without a device: the
// bytes behind a host stream, with the device's text mode applied as its
// streams apply it (the CR of a CR LF dropped), and the pieces its line
// reads return.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_check.h"

// The bytes of a device file as a text-mode read sees them.
inline std::string DeviceTextOf(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n') text += raw[i];
  return text;
}

// A read-only host stream over `text`, closed with the object.
class TextStream {
 public:
  explicit TextStream(std::string text) : m_text(std::move(text)) {
    m_file = fmemopen(m_text.data(), m_text.size(), "r");
    FUZZ_CHECK(m_file != nullptr);
  }
  ~TextStream() { std::fclose(m_file); }
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  FILE* get() const { return m_file; }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
  FILE* m_file;
};

// What line reads of at most `limit` characters return, in order, each cut
// at its first null character as the reader's string sees it.
template <class Char>
std::vector<std::basic_string<Char>> ExpectedPieces(const std::basic_string<Char>& text, std::size_t limit) {
  std::vector<std::basic_string<Char>> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && end - at < limit) {
      if (text[end++] == Char('\n')) break;
    }
    std::basic_string<Char> piece = text.substr(at, end - at);
    piece.resize(std::char_traits<Char>::length(piece.c_str()));
    pieces.push_back(std::move(piece));
    at = end;
  }
  return pieces;
}
