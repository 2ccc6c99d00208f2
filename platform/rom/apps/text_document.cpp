/*
 * Turns a file's bytes into a named list of lines. load reads the bytes up to the size limit and
 * from_bytes decodes them, then splits the text, so text already in memory can take the same path
 * without a file.
 */
#include "rom/apps/text_document.h"

#include "base/codepage.h"
#include "base/text.h"
#include "ce/kernel.h"
#include "ce/storage.h"

namespace kp::rom {

namespace {

// The byte-order mark chooses the decoding and is not part of the result.
std::u16string decode(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
    std::u16string out;
    // Low byte first: 41 00 becomes 0x0041, "A". The bound i + 1 drops an odd last byte instead of
    // reading past the end.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) out += static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
    return out;
  }
  if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) return text::from_utf8(bytes.substr(3));
  return text::from_codepage(bytes);
}

}  // namespace

std::u16string document_name(std::u16string_view path) {
  // Without a backslash the whole path is the name. A dot in first place does not count as an
  // extension.
  const auto slash = path.rfind(u'\\');
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::u16string(name);
}

TextDocument TextDocument::from_bytes(std::u16string_view path, std::string_view bytes) {
  TextDocument doc;
  doc.name = document_name(path);
  const std::u16string text = decode(bytes);
  std::u16string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      doc.lines.push_back(std::move(line));
      // The moved-from string has no guaranteed content, so it is cleared before reuse.
      line.clear();
      // CR LF counts as one end: "a\r\n\r\nb" gives "a", "" and "b".
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line end; a final line end adds no empty line.
  if (!line.empty()) doc.lines.push_back(std::move(line));
  return doc;
}

std::optional<TextDocument> TextDocument::load(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[8192];
  DWORD got = 0;
  bool ok = true;
  while (bytes.size() < kMaxBytes) {
    // A failed read discards what was read so far, so a caller never gets part of a file as if it
    // were whole.
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  // Reads come in blocks of up to 8192 bytes, so after a short read the last block can pass the
  // limit.
  if (bytes.size() > kMaxBytes) bytes.resize(kMaxBytes);
  return from_bytes(path, bytes);
}

}  // namespace kp::rom
