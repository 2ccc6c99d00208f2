/*
 * Reads and writes the one-line text of a shortcut. Shortcut::parse checks the count and cuts out
 * the line after "#", then leaves quotes and arguments to split_target, which also serves plain
 * commands.
 */
#include "pocketpc/shortcut.h"

#include "pocketpc/text_file.h"

namespace kp::pocketpc {

std::optional<Shortcut> split_target(std::u16string_view command) {
  command = trim(command);
  if (command.empty()) return std::nullopt;
  Shortcut s;
  std::u16string_view rest;
  if (command.front() == u'"') {
    const auto close = command.find(u'"', 1);
    if (close == std::u16string_view::npos) return std::nullopt;
    s.target = std::u16string(trim(command.substr(1, close - 1)));
    rest = command.substr(close + 1);
  } else {
    const auto blank = command.find_first_of(u" \t");
    // Without a blank the position is npos, and substr takes the whole command.
    s.target = std::u16string(command.substr(0, blank));
    rest = blank == std::u16string_view::npos ? std::u16string_view{} : command.substr(blank);
  }
  // Catches a quoted target that is empty or all blanks.
  if (s.target.empty()) return std::nullopt;
  s.arguments = std::u16string(trim(rest));
  return s;
}

std::optional<Shortcut> Shortcut::parse(std::u16string_view text) {
  text = trim(text);
  const auto hash = text.find(u'#');
  if (hash == std::u16string_view::npos) return std::nullopt;
  // No digits at all also pass, so "#a.exe" is read like "5#a.exe"; a blank before "#" is refused.
  for (char16_t c : text.substr(0, hash))
    if (c < u'0' || c > u'9') return std::nullopt;
  // Only the first line is the shortcut; editors add a line break.
  auto rest = text.substr(hash + 1);
  rest = rest.substr(0, rest.find_first_of(u"\r\n"));
  return split_target(rest);
}

std::u16string Shortcut::format() const {
  // An empty target is quoted too, as is one that starts with a quote. Target "\a b.exe" with
  // arguments "-x" makes a body of 10 + 3 characters, so the text starts with "13#".
  std::u16string body = target.find_first_of(u" \t") == std::u16string::npos && !target.empty() &&
                                target.front() != u'"'
                            ? target
                            : u"\"" + target + u"\"";
  if (!arguments.empty()) body += u" " + arguments;
  std::u16string count;
  for (char c : std::to_string(body.size())) count.push_back(static_cast<char16_t>(c));
  return count + u"#" + body;
}

}  // namespace kp::pocketpc
