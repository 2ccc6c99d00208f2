/*
 * Turns the installer's command line into a request and derives the package's name from the CAB's
 * path. InstallRequest::parse peels options off the front with next_word, which shortens the view
 * it is given, and takes what remains as the path.
 */
#include "rom/installer/install_request.h"

#include "base/text.h"

namespace kp::rom {

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word of `s` (a quoted one as one word).
std::u16string_view next_word(std::u16string_view& s) {
  s = trim(s);
  std::u16string_view word;
  if (!s.empty() && s.front() == u'"') {
    const auto close = s.find(u'"', 1);
    // For "a b" c the closing quote is at 4, so the word is the 3 characters from 1; with no
    // closing quote the word runs to the end.
    word = s.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1);
    s = close == std::u16string_view::npos ? std::u16string_view{} : s.substr(close + 1);
    return word;
  }
  std::size_t end = 0;
  while (end < s.size() && !blank(s[end])) ++end;
  word = s.substr(0, end);
  s = s.substr(end);
  return word;
}

}  // namespace

std::optional<InstallRequest> InstallRequest::parse(std::u16string_view command_line) {
  InstallRequest r;
  std::u16string_view rest = trim(command_line);
  while (!rest.empty() && rest.front() == u'/') {
    // next_word moves rest past the word, so this copy lets a path such as /Temp/a b.cab be put
    // back whole.
    std::u16string_view before = rest;
    const std::u16string_view option = next_word(rest);
    const auto is = [&](std::u16string_view name) { return text::equal_nocase(option, name); };
    if (is(u"/noui") || is(u"/silent")) {
      r.quiet = true;
    } else if (is(u"/delete")) {
      // Takes the next word whatever it is; exactly "0" keeps the CAB.
      r.delete_cab = next_word(rest) != u"0";
    } else if (!is(u"/noaskdest")) {
      // Not an option after all: a path that begins with "/".
      rest = before;
      break;
    }
    rest = trim(rest);
  }
  if (rest.empty()) return std::nullopt;
  if (rest.front() == u'"') {
    r.cab_path = next_word(rest);
  } else {
    r.cab_path = rest;  // unquoted paths may hold blanks
  }
  if (r.cab_path.empty()) return std::nullopt;
  return r;
}

std::u16string package_name(std::u16string_view cab_path) {
  const auto slash = cab_path.rfind(u'\\');
  std::u16string_view name = slash == std::u16string_view::npos ? cab_path : cab_path.substr(slash + 1);
  // Without a "." the whole name stays; a name that begins with "." gives an empty one, which
  // wceload_main rejects.
  return std::u16string(name.substr(0, name.find(u'.')));
}

}  // namespace kp::rom
