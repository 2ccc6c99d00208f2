// A text document as the document program shows it: its name and its
// lines, from code-page, UTF-8 or UTF-16 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kp::rom {

struct TextDocument {
  std::u16string name;  // the file name without its extension
  std::vector<std::u16string> lines;

  // UTF-16LE and UTF-8 are known by their byte-order marks; anything else
  // is code-page text. Line ends are CR LF, LF or CR.
  static TextDocument from_bytes(std::u16string_view path, std::string_view bytes);
  // Reads the file through the device's files; null when it cannot be read.
  static std::optional<TextDocument> load(const std::u16string& path);

  // The most the program reads of one file.
  static constexpr std::size_t kMaxBytes = 1 << 20;
};

// "notes" for "\My Documents\notes.txt".
std::u16string document_name(std::u16string_view path);

}  // namespace kp::rom
