/*
 * Splits the command line at its first two commas, trims each piece and rejects the whole line
 * when the library or a given applet number is unusable.
 */
#include "rom/control_panel/cpl_command.h"

namespace kp::rom {

namespace {

std::u16string_view trim(std::u16string_view s) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'"'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<long> number(std::u16string_view s) {
  s = trim(s);
  // Nine digits reach at most 999,999,999, which fits a 32-bit long, so the sum below cannot
  // overflow.
  if (s.empty() || s.size() > 9) return std::nullopt;
  long n = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

std::optional<CplCommand> CplCommand::parse(std::u16string_view command_line) {
  CplCommand c;
  std::u16string_view rest = trim(command_line);
  if (rest.empty()) {
    c.library = u"cplmain.cpl";
    return c;
  }
  const auto comma = rest.find(u',');
  // Without a comma this takes the whole text. Trimming again removes a quote that closes before
  // the comma.
  c.library = trim(rest.substr(0, comma));
  if (c.library.empty()) return std::nullopt;
  if (comma == std::u16string_view::npos) return c;
  rest = rest.substr(comma + 1);
  const auto second = rest.find(u',');
  c.applet = number(rest.substr(0, second));
  // A comma demands a number, so "cplmain.cpl," fails.
  if (!c.applet) return std::nullopt;
  if (second != std::u16string_view::npos) c.page = trim(rest.substr(second + 1));
  return c;
}

}  // namespace kp::rom
