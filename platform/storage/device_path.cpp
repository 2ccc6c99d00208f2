/*
 * Splits a path into components and checks each against the device's naming rules, without looking
 * at whether anything exists. parse and name_from_host both rely on valid_name, so names written
 * by programs and names found on the host obey the same rules. A failed parse returns nullopt and
 * sets the error.
 */
#include "storage/device_path.h"

#include <algorithm>

#include "base/text.h"

namespace kp::storage {

namespace {

constexpr std::size_t kMaxName = 255;

bool refused_char(char16_t c, bool allow_wildcards) {
  if (c < 0x20) return true;
  switch (c) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'/':
    case u'|':
    // parse never leaves a backslash in a component, but a name from the host can contain one.
    case u'\\':
      return true;
    case u'*':
    case u'?':
      return !allow_wildcards;
    default:
      return false;
  }
}

// A high surrogate needs a low one after it, and a low one needs a high one before it. The pair
// D83D DE00 passes and either half alone is refused, as it has no valid UTF-8 form for the host
// name.
bool lone_surrogate_at(std::u16string_view s, std::size_t i) {
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF) return !(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF);
  return false;
}

}  // namespace

bool DevicePath::valid_name(std::u16string_view name, bool allow_wildcards) {
  if (name.empty() || name.size() > kMaxName || name == u"." || name == u"..") return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (refused_char(name[i], allow_wildcards) || lone_surrogate_at(name, i)) return false;
  return true;
}

std::optional<DevicePath> DevicePath::parse(std::u16string_view text, DWORD& error, Wildcards wildcards) {
  if (text.empty()) {
    error = ERROR_PATH_NOT_FOUND;
    return std::nullopt;
  }
  // The longest path accepted has MAX_PATH - 1 units.
  if (text.size() >= MAX_PATH) {
    error = ERROR_INVALID_NAME;
    return std::nullopt;
  }
  DevicePath p;
  // Room for every component at once: a path is parsed at each file lookup.
  p.components_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\\')) + 1);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto sep = text.find(u'\\', i);
    const auto piece = text.substr(i, sep == std::u16string_view::npos ? std::u16string_view::npos : sep - i);
    // Empty pieces are skipped, so leading and doubled backslashes do not matter: "\a\\b" gives a
    // and b, and "\" gives no components, which is the root.
    if (!piece.empty()) p.components_.emplace_back(piece);
    if (sep == std::u16string_view::npos) break;
    i = sep + 1;
  }
  // The root does not count as having a trailing separator, although its text ends in a backslash.
  p.trailing_separator_ = text.back() == u'\\' && !p.components_.empty();
  for (std::size_t k = 0; k < p.components_.size(); ++k) {
    // Wildcards pass only in a name that ends the text: "\docs\*.txt" is accepted if the caller
    // allows it, while "\*\a" and "\docs\*\" are refused.
    const bool last = k + 1 == p.components_.size() && !p.trailing_separator_;
    if (!valid_name(p.components_[k], last && wildcards == Wildcards::InLastComponent)) {
      error = ERROR_INVALID_NAME;
      return std::nullopt;
    }
  }
  return p;
}

std::optional<std::u16string> DevicePath::name_from_host(std::string_view host_name) {
  std::u16string name = text::from_utf8(host_name);
  // A name that does not survive the round trip is not valid UTF-8.
  if (text::to_utf8(name) != host_name || !valid_name(name)) return std::nullopt;
  return name;
}

const std::u16string& DevicePath::leaf() const {
  // Static, so that the reference returned for the root stays valid.
  static const std::u16string empty;
  return components_.empty() ? empty : components_.back();
}

bool DevicePath::leaf_has_wildcards() const { return leaf().find_first_of(u"*?") != std::u16string::npos; }

std::u16string join_device_path(std::u16string_view folder, std::u16string_view name) {
  std::u16string out(folder);
  // The root already ends in a backslash, so "\" and "a" give "\a", while "\a" and "b" give
  // "\a\b".
  if (out.empty() || out.back() != u'\\') out += u'\\';
  out += name;
  return out;
}

}  // namespace kp::storage
