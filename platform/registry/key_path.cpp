/*
 * Translates between a root's index, its predefined handle value and its written names, and splits
 * sub-key text into checked names. The root table and the handle values share one order, so the
 * same index serves both. Parsing a full path also runs the sub-key check, so the sub-key text of
 * a KeyPath it returns is known to split.
 */
#include "registry/key_path.h"

#include "base/text.h"

namespace kp::registry {

namespace {

constexpr std::uintptr_t kFirstPredefined = 0x80000000u;

struct RootNames {
  std::u16string_view full;
  std::u16string_view abbreviation;
};
constexpr std::array<RootNames, kRootCount> kRoots{{
    {u"HKEY_CLASSES_ROOT", u"HKCR"},
    {u"HKEY_CURRENT_USER", u"HKCU"},
    {u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {u"HKEY_USERS", u"HKU"},
}};

bool is_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::u16string_view root_name(std::size_t root) { return kRoots.at(root).full; }

std::optional<std::size_t> root_of(HKEY predefined) {
  const auto value = reinterpret_cast<std::uintptr_t>(predefined);
  // With four roots the accepted range is 0x80000000 to 0x80000003; 0x80000002 gives index 2,
  // HKEY_LOCAL_MACHINE.
  if (value < kFirstPredefined || value >= kFirstPredefined + kRootCount) return std::nullopt;
  return value - kFirstPredefined;
}

HKEY predefined_key(std::size_t root) { return reinterpret_cast<HKEY>(kFirstPredefined + root); }

std::optional<KeyPath> parse_key_path(std::u16string_view text) {
  const auto slash = text.find(u'\\');
  const auto head = text.substr(0, slash);
  for (std::size_t i = 0; i < kRoots.size(); ++i) {
    if (!text::equal_nocase(head, kRoots[i].full) && !text::equal_nocase(head, kRoots[i].abbreviation)) continue;
    KeyPath p{i, {}};
    if (slash != std::u16string_view::npos) p.sub = std::u16string(text.substr(slash + 1));
    if (!split_sub_key(p.sub)) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

std::u16string format_key_path(std::size_t root, std::u16string_view sub) {
  std::u16string out(root_name(root));
  if (!sub.empty()) out.append(u"\\").append(sub);
  return out;
}

bool valid_key_name(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxKeyName) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == u'\\') return false;
    // A high surrogate followed by a low one is accepted as a pair and both units are passed over;
    // a surrogate on its own falls through to the refusal below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (is_surrogate(c)) return false;
  }
  return true;
}

// The names are views into the caller's text, which must outlive them.
std::optional<std::vector<std::u16string_view>> split_sub_key(std::u16string_view path) {
  std::vector<std::u16string_view> names;
  // "Comm\" gives one name, while a second trailing backslash would leave an empty name, which is
  // refused. A lone "\" becomes the empty path and yields no names.
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    const auto end = path.find(u'\\', start);
    const auto name = path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (!valid_key_name(name)) return std::nullopt;
    names.push_back(name);
    if (end == std::u16string_view::npos) return names;
    start = end + 1;
  }
}

}  // namespace kp::registry
