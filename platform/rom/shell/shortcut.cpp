/*
 * Reads a shortcut's bytes into a target and arguments, and writes them back. parse decodes the
 * bytes to UTF-16 and hands them to parse_text, which drops everything up to the first "#", then
 * splits by quotes, by ".exe " or not at all. A result always has a target, though its arguments
 * may be empty.
 */
#include "rom/shell/shortcut.h"

#include "base/codepage.h"
#include "base/text.h"

namespace kp::rom {

namespace {

std::u16string_view trim(std::u16string_view s) {
  // Zero counts as blank, so a terminator at the end of the file doesn't become part of the path.
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool looks_utf16(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    return true;
  // "31#..." in UTF-16LE: every second byte of the digits is zero.
  return bytes.size() >= 4 && bytes.size() % 2 == 0 && bytes[1] == 0 && bytes[3] == 0;
}

std::u16string decode(std::string_view bytes) {
  if (!looks_utf16(bytes)) return text::from_codepage(bytes);
  std::u16string out;
  std::size_t i = 0;
  // A true looks_utf16 means at least two bytes, so bytes[0] exists; the loop drops an odd last
  // byte.
  if (static_cast<unsigned char>(bytes[0]) == 0xFF) i = 2;
  for (; i + 1 < bytes.size(); i += 2)
    out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  return out;
}

}  // namespace

std::optional<Shortcut> Shortcut::parse(std::string_view bytes) { return parse_text(decode(bytes)); }

std::optional<Shortcut> Shortcut::parse_text(std::u16string_view text) {
  const auto hash = text.find(u'#');
  if (hash == std::u16string_view::npos) return std::nullopt;
  std::u16string_view command = trim(text.substr(hash + 1));
  Shortcut s;
  if (!command.empty() && command.front() == u'"') {
    const auto close = command.find(u'"', 1);
    if (close == std::u16string_view::npos) {
      s.target = trim(command.substr(1));
    } else {
      s.target = trim(command.substr(1, close - 1));
      s.arguments = trim(command.substr(close + 1));
    }
  } else {
    // Unquoted: a program's path ends with ".exe"; anything else is one path.
    const std::u16string folded = text::folded(command);
    // The blank is part of the match, so a path that merely ends in ".exe" falls to the branch
    // without arguments.
    const auto exe = folded.find(text::folded(u".exe "));
    if (exe != std::u16string::npos) {
      s.target = command.substr(0, exe + 4);
      s.arguments = trim(command.substr(exe + 5));
    } else {
      s.target = command;
    }
  }
  if (s.target.empty()) return std::nullopt;
  return s;
}

std::string Shortcut::format() const {
  std::u16string command = u"\"" + target + u"\"";
  if (!arguments.empty()) command += u" " + arguments;
  // The count takes in the quotes and is in UTF-16 units, before conversion: \a.exe alone gives
  // 8#"\a.exe".
  return std::to_string(command.size()) + "#" + text::to_codepage(command);
}

}  // namespace kp::rom
