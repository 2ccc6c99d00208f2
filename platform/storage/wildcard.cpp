#include "storage/wildcard.h"

#include "base/text.h"

namespace kp::storage {

Wildcard::Wildcard(std::u16string_view pattern) : pattern_(text::folded(pattern)) {
  prefix_ = pattern_.substr(0, pattern_.find_first_of(u"*?"));
}

bool Wildcard::matches(std::u16string_view name) const { return matches_folded(text::folded(name)); }

bool Wildcard::matches_folded(std::u16string_view n) const {
  const std::u16string_view p = pattern_;
  if (match(p, n)) return true;
  // "name.*" also stands for "name" without an extension.
  if (p.size() >= 2 && p.substr(p.size() - 2) == u".*" && n.find(u'.') == std::u16string_view::npos)
    return match(p.substr(0, p.size() - 2), n);
  return false;
}

// Iterative matching with one backtrack point: linear for the patterns the
// device sees and never recursive on hostile input.
bool Wildcard::match(std::u16string_view p, std::u16string_view n) {
  std::size_t pi = 0, ni = 0;
  std::size_t star = std::u16string_view::npos, star_n = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      star_n = ni;
    } else if (star != std::u16string_view::npos) {
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

}  // namespace kp::storage
