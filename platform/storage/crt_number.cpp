// Numbers from and to WCHAR texts. The device's long is 32 bits.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>

#include "ce/crt.h"

namespace {

constexpr std::int64_t kLongMax = INT32_MAX;
constexpr std::int64_t kLongMin = INT32_MIN;
constexpr std::uint64_t kULongMax = UINT32_MAX;

// Space itself and U+0009 to U+000D; other Unicode spaces end the scan.
bool space(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int digit_value(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // Larger than the highest base, 36, so `digit_value(c) < base` alone rejects a non-digit and
  // also stops at the terminator.
  return 99;
}

// Scans [space][sign][0x]digits; `magnitude` saturates past 2^32.
struct Scanned {
  bool negative = false;
  // Stays false when no digit was found; `end` is then the start of the text, as if nothing had
  // been read, even after spaces or a sign.
  bool any = false;
  bool overflow = false;
  std::uint64_t magnitude = 0;
  const WCHAR* end = nullptr;
};

Scanned scan(const WCHAR* s, int base) {
  Scanned r;
  r.end = s;
  if (!s || base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    return r;
  }
  const WCHAR* p = s;
  while (space(*p)) ++p;
  if (*p == u'+' || *p == u'-') r.negative = *p++ == u'-';
  // The prefix counts only when a hex digit follows. "0x1F" gives 31, but "0xg" reads as the
  // single digit 0 and ends at the 'x'.
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digit_value(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // With base 0 a leading zero means octal: "010" gives 8 and "10" gives 10.
    base = p[0] == u'0' ? 8 : 10;
  }
  for (; digit_value(*p) < base; ++p) {
    r.any = true;
    r.magnitude = r.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit_value(*p));
    if (r.magnitude > kULongMax) {
      r.overflow = true;
      // Pinned at 2^32 so that the next multiplication, by 36 at most, cannot overflow 64 bits.
      // The loop still runs through the remaining digits, which puts `end` after the whole number.
      r.magnitude = kULongMax + 1;
    }
  }
  if (r.any) r.end = p;
  return r;
}

WCHAR* out_end(const WCHAR* p) { return const_cast<WCHAR*>(p); }

// Produces the digits from the lowest up and then copies them out in reverse. The 40 places hold
// the longest case, 32 digits in radix 2. A radix outside 2 to 36 gives an empty text, and zero
// still gives "0" because the loop runs once.
WCHAR* to_text(std::uint32_t magnitude, bool negative, WCHAR* buffer, int radix) {
  if (!buffer) return buffer;
  if (radix < 2 || radix > 36) {
    buffer[0] = 0;
    return buffer;
  }
  WCHAR digits[40];
  int n = 0;
  do {
    const unsigned d = magnitude % static_cast<unsigned>(radix);
    digits[n++] = static_cast<WCHAR>(d < 10 ? u'0' + d : u'a' + d - 10);
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude);
  WCHAR* p = buffer;
  if (negative) *p++ = u'-';
  while (n) *p++ = digits[--n];
  *p = 0;
  return buffer;
}

}  // namespace

long wcstol(const WCHAR* s, WCHAR** end, int base) {
  const Scanned r = scan(s, base);
  if (end) *end = out_end(r.end);
  // A saturated magnitude of 2^32 is out of range with either sign, so the check below catches it.
  // "-2147483648" passes unchanged, while "2147483648" becomes 2147483647 with ERANGE.
  std::int64_t v = r.negative ? -static_cast<std::int64_t>(r.magnitude) : static_cast<std::int64_t>(r.magnitude);
  if (v > kLongMax || v < kLongMin) {
    errno = ERANGE;
    v = v > kLongMax ? kLongMax : kLongMin;
  }
  return static_cast<long>(v);
}

unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base) {
  const Scanned r = scan(s, base);
  if (end) *end = out_end(r.end);
  if (r.overflow) {
    errno = ERANGE;
    return kULongMax;
  }
  const auto v = static_cast<std::uint32_t>(r.magnitude);
  // A minus sign wraps around instead of failing: "-1" gives 4294967295 and leaves errno alone.
  return r.negative ? static_cast<std::uint32_t>(0u - v) : v;
}

// Copies the accepted characters into a narrow string and converts that. `end` starts at the
// beginning of the text and moves only once a digit was seen, so "." or "-" consumes nothing,
// while ".5" and "5." are numbers.
double wcstod(const WCHAR* s, WCHAR** end) {
  if (end) *end = out_end(s);
  if (!s) return 0.0;
  const WCHAR* p = s;
  while (space(*p)) ++p;
  std::string number;
  if (*p == u'+' || *p == u'-') number += static_cast<char>(*p++);
  bool digits = false;
  for (; *p >= u'0' && *p <= u'9'; ++p, digits = true) number += static_cast<char>(*p);
  if (*p == u'.') {
    number += '.';
    for (++p; *p >= u'0' && *p <= u'9'; ++p, digits = true) number += static_cast<char>(*p);
  }
  if (!digits) return 0.0;
  if (*p == u'e' || *p == u'E') {
    // The exponent is read ahead and taken only if it has digits: "2e+" gives 2 with `end` at the
    // 'e'.
    const WCHAR* q = p + 1;
    std::string exponent = "e";
    if (*q == u'+' || *q == u'-') exponent += static_cast<char>(*q++);
    if (*q >= u'0' && *q <= u'9') {
      for (; *q >= u'0' && *q <= u'9'; ++q) exponent += static_cast<char>(*q);
      number += exponent;
      p = q;
    }
  }
  const char* first = number.data();
  // from_chars accepts a leading minus but not a plus.
  if (*first == '+') ++first;
  double value = 0.0;
  const auto r = std::from_chars(first, number.data() + number.size(), value);
  if (r.ec == std::errc::result_out_of_range) errno = ERANGE;
  if (end) *end = out_end(p);
  return value;
}

int _wtoi(const WCHAR* s) { return static_cast<int>(wcstol(s, nullptr, 10)); }
long _wtol(const WCHAR* s) { return wcstol(s, nullptr, 10); }
double _wtof(const WCHAR* s) { return wcstod(s, nullptr); }

WCHAR* _itow(int value, WCHAR* buffer, int radix) {
  // Only radix 10 shows a sign; in other radixes the 32-bit pattern is printed, so -1 in radix 16
  // is "ffffffff".
  const bool negative = radix == 10 && value < 0;
  // Negating as unsigned also works for the smallest int, whose magnitude 2147483648 does not fit
  // an int.
  const auto magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  return to_text(magnitude, negative, buffer, radix);
}

WCHAR* _ltow(long value, WCHAR* buffer, int radix) { return _itow(static_cast<std::int32_t>(value), buffer, radix); }

WCHAR* _ultow(unsigned long value, WCHAR* buffer, int radix) {
  return to_text(static_cast<std::uint32_t>(value), false, buffer, radix);
}
