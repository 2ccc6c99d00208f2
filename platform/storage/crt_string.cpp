// The wide-character string functions of the C runtime, for WCHAR texts.
#include <cstdlib>
#include <cstring>

#include "ce/crt.h"

namespace {

// Covers ASCII and the Latin-1 capitals, which lie 32 below their small letters: U+00C9 becomes
// U+00E9. U+00D7 is the multiplication sign and stays, as does everything beyond Latin-1.
WCHAR lower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  return c;
}

WCHAR upper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 32);
  // U+00F7 is the division sign. U+00FF is left out because its capital, U+0178, is not 32 below
  // it.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 32);
  return c;
}

// The terminator never counts as a member, even when `c` is 0.
bool in_set(WCHAR c, const WCHAR* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

}  // namespace

// A null text reads as empty and a null destination is left alone: a
// program's mistake gets a harmless answer rather than a crash.

std::size_t wcslen(const WCHAR* s) {
  if (!s) return 0;
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  if (!dst) return dst;
  // A null source thus empties the destination instead of leaving its old text.
  if (!src) src = u"";
  WCHAR* d = dst;
  while ((*d++ = *src++)) {
  }
  return dst;
}

// Writes exactly `count` units. With a count of 4, "ab" becomes a, b, 0, 0, while "abcdef" becomes
// a, b, c, d with no terminator.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, std::size_t count) {
  if (!dst) return dst;
  if (!src) src = u"";
  std::size_t i = 0;
  for (; i < count && src[i]; ++i) dst[i] = src[i];
  for (; i < count; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  if (!dst) return dst;
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, std::size_t count) {
  if (!dst) return dst;
  if (!src) src = u"";
  WCHAR* d = dst + wcslen(dst);
  std::size_t i = 0;
  for (; i < count && src[i]; ++i) d[i] = src[i];
  // The terminator comes on top of `count`, unlike in wcsncpy, so the destination needs room for
  // its own text, up to `count` units and one more.
  d[i] = 0;
  return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (; *a && *a == *b; ++a, ++b) {
  }
  // Gives the difference of the first unequal units, or 0; if one text is a prefix of the other,
  // its terminator makes it the smaller.
  return static_cast<int>(*a) - static_cast<int>(*b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (std::size_t i = 0; i < count; ++i) {
    // Testing for the terminator stops equal texts shorter than `count` before anything behind
    // them is read.
    if (a[i] != b[i] || !a[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  }
  return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (;; ++a, ++b) {
    // Comparing in lower case affects the order too: '_' (5F) sorts before 'Z', taken as 7A,
    // though wcscmp puts it after 'Z' (5A).
    const WCHAR x = lower(*a), y = lower(*b);
    if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
  }
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR x = lower(a[i]), y = lower(b[i]);
    if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  if (!s) return nullptr;
  for (;; ++s) {
    // The match is tested before the end, so a search for 0 finds the terminator.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

// The const overload does the search; the cast merely gives back the write access the caller
// already had.
WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  if (!s) return nullptr;
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) {
  if (!s) return nullptr;
  // An empty or null `sub` matches at the start.
  if (!sub || !*sub) return s;
  const std::size_t n = wcslen(sub);
  // wcsncmp stops at the terminator of `s`, so a `sub` longer than what is left cannot read past
  // it.
  for (; *s; ++s)
    if (*s == *sub && wcsncmp(s, sub, n) == 0) return s;
  return nullptr;
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* sub) { return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), sub)); }

const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* set) {
  if (!s || !set) return nullptr;
  for (; *s; ++s)
    if (in_set(*s, set)) return s;
  return nullptr;
}

WCHAR* wcspbrk(WCHAR* s, const WCHAR* set) { return const_cast<WCHAR*>(wcspbrk(static_cast<const WCHAR*>(s), set)); }

std::size_t wcsspn(const WCHAR* s, const WCHAR* set) {
  if (!s || !set) return 0;
  std::size_t n = 0;
  while (s[n] && in_set(s[n], set)) ++n;
  return n;
}

std::size_t wcscspn(const WCHAR* s, const WCHAR* set) {
  if (!s) return 0;
  // With no set nothing can stop the span, so it is the whole text; wcsspn gives 0 for the same
  // input.
  if (!set) return wcslen(s);
  std::size_t n = 0;
  while (s[n] && !in_set(s[n], set)) ++n;
  return n;
}

// The copy comes from malloc, so the caller owns it and releases it with free. Null comes back for
// a null text or when memory runs out.
WCHAR* _wcsdup(const WCHAR* s) {
  if (!s) return nullptr;
  const std::size_t bytes = (wcslen(s) + 1) * sizeof(WCHAR);
  auto* out = static_cast<WCHAR*>(std::malloc(bytes));
  if (out) std::memcpy(out, s, bytes);
  return out;
}

WCHAR* _wcslwr(WCHAR* s) {
  if (!s) return s;
  // Changes the caller's text in place, so it must be writable; the length stays the same.
  for (WCHAR* p = s; *p; ++p) *p = lower(*p);
  return s;
}

WCHAR* _wcsupr(WCHAR* s) {
  if (!s) return s;
  for (WCHAR* p = s; *p; ++p) *p = upper(*p);
  return s;
}

WCHAR towlower(WCHAR c) { return lower(c); }
WCHAR towupper(WCHAR c) { return upper(c); }
