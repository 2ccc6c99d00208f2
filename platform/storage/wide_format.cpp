/*
 * Expands a printf-style char16_t format, with the device's 32-bit long and with wide text as the
 * default for s and c. format_wide walks the format once, gathers flags, width, precision and size
 * into a Conversion, then takes the argument and passes it to put_integer, put_float or put_field.
 * All of them append to one output string. Arguments come from one list in order, so a size that
 * does not match what was passed also spoils the conversions after it.
 */
#include "storage/wide_format.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/codepage.h"
#include "base/text.h"

namespace kp::storage {

namespace {

// A va_list may be an array type that decays when passed; inside a struct it goes by reference,
// and the helpers advance the caller's copy.
struct Args {
  va_list ap;
};

struct Conversion {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: a 0 prints the integer zero as nothing
  // and cuts strings to nothing.
  int precision = -1;
  enum class Size { Default, Short, Char, Long, LongLong, LongDouble } size = Size::Default;
};

void pad(std::u16string& out, std::size_t length, const Conversion& s, char16_t fill = u' ') {
  if (s.width > 0 && length < static_cast<std::size_t>(s.width)) out.append(s.width - length, fill);
}

// Width is a minimum counted in char16_t units; a longer body goes out whole.
void put_field(std::u16string& out, std::u16string_view body, const Conversion& s) {
  if (!s.left) pad(out, body.size(), s);
  out += body;
  if (s.left) pad(out, body.size(), s);
}

void put_integer(std::u16string& out, std::uint64_t magnitude, bool negative, char conv, const Conversion& s) {
  const unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
  const char* digits = conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  std::u16string body;
  // Runs at least once, so zero yields a digit, which an explicit precision of 0 then removes.
  do {
    body.insert(body.begin(), static_cast<char16_t>(digits[magnitude % base]));
    magnitude /= base;
  } while (magnitude);
  if (s.precision == 0 && body == u"0") body.clear();
  if (s.precision > 0 && body.size() < static_cast<std::size_t>(s.precision))
    body.insert(0, s.precision - body.size(), u'0');
  std::u16string sign;
  if (conv == 'd' || conv == 'i') {
    if (negative)
      sign = u"-";
    else if (s.plus)
      sign = u"+";
    else if (s.space)
      sign = u" ";
  }
  // Comes after the precision zeros, which may already supply the leading 0: 8 under %#.3o is
  // "010" and gets no second one.
  if (s.alt && conv == 'o' && (body.empty() || body.front() != u'0')) body.insert(0, u"0");
  if (s.alt && (conv == 'x' || conv == 'X') && !body.empty() && body != u"0") sign = conv == 'x' ? u"0x" : u"0X";
  // Zeros go between sign and digits: 42 under %+06d has sign "+" and body "42", 3 units in all,
  // so 3 zeros make "+00042". The 0x prefix travels in sign for the same reason. Left alignment or
  // a precision turns this padding off.
  if (s.zero && !s.left && s.precision < 0) {
    const std::size_t total = sign.size() + body.size();
    if (s.width > 0 && total < static_cast<std::size_t>(s.width)) body.insert(0, s.width - total, u'0');
    out += sign + body;
    return;
  }
  put_field(out, sign + body, s);
}

// Rebuilds the conversion as a narrow pattern for the host's snprintf. The L is always added
// because the value arrives as a long double, whatever size the format named.
void put_float(std::u16string& out, long double value, char conv, const Conversion& s) {
  std::string pattern = "%";
  if (s.left) pattern += '-';
  if (s.plus) pattern += '+';
  if (s.space) pattern += ' ';
  if (s.zero) pattern += '0';
  if (s.alt) pattern += '#';
  if (s.width > 0) pattern += std::to_string(s.width);
  if (s.precision >= 0) pattern += "." + std::to_string(s.precision);
  pattern += 'L';
  pattern += conv;
  char buf[512];
  // The result is the length the full text needs, which can exceed the buffer, so the view below
  // is capped at the 511 characters it can hold.
  const int n = std::snprintf(buf, sizeof buf, pattern.c_str(), value);
  if (n > 0)
    out += text::from_utf8(std::string_view(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1)));
}

// Variadic short and char arguments arrive promoted to int, so they are read as int and then
// narrowed: 65537 under %hd prints 1.
std::int64_t signed_arg(Args& a, Conversion::Size size) {
  switch (size) {
    case Conversion::Size::Short:
      return static_cast<short>(va_arg(a.ap, int));
    case Conversion::Size::Char:
      return static_cast<signed char>(va_arg(a.ap, int));
    case Conversion::Size::LongLong:
      return va_arg(a.ap, long long);
    // The device's long is 32 bits: the low half of whatever was passed.
    case Conversion::Size::Long:
    default:
      return va_arg(a.ap, int);
  }
}

// The narrowing drops the sign extension of a promoted argument: -1 under %hhx prints ff, not
// ffffffff.
std::uint64_t unsigned_arg(Args& a, Conversion::Size size) {
  switch (size) {
    case Conversion::Size::Short:
      return static_cast<unsigned short>(va_arg(a.ap, unsigned));
    case Conversion::Size::Char:
      return static_cast<unsigned char>(va_arg(a.ap, unsigned));
    case Conversion::Size::LongLong:
      return va_arg(a.ap, unsigned long long);
    case Conversion::Size::Long:
    default:
      return va_arg(a.ap, unsigned);
  }
}

}  // namespace

std::u16string format_wide(const char16_t* format, va_list args) {
  Args a;
  // Works on a copy, so the caller's list is not advanced and remains the caller's to end.
  va_copy(a.ap, args);
  std::u16string out;
  const std::u16string_view f = text::view(format);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != u'%') {
      out += f[i];
      continue;
    }
    // The position of the % is kept so that an unfinished or unknown conversion can be copied out
    // as written.
    const std::size_t start = i++;
    Conversion s;
    // Flags may come in any order and repeat. A 0 met here is a flag, so %08d gives zero padding
    // and a width of 8.
    for (; i < f.size(); ++i) {
      const char16_t c = f[i];
      if (c == u'-')
        s.left = true;
      else if (c == u'+')
        s.plus = true;
      else if (c == u' ')
        s.space = true;
      else if (c == u'0')
        s.zero = true;
      else if (c == u'#')
        s.alt = true;
      else
        break;
    }
    if (i < f.size() && f[i] == u'*') {
      s.width = va_arg(a.ap, int);
      // A negative width argument means left alignment: -5 becomes the left flag and a width of 5.
      if (s.width < 0) {
        s.left = true;
        s.width = -s.width;
      }
      ++i;
    } else {
      // The cap applies at each digit, so the multiplication cannot overflow however long the
      // number is.
      for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i) s.width = std::min(s.width * 10 + (f[i] - u'0'), 4096);
    }
    if (i < f.size() && f[i] == u'.') {
      ++i;
      // A point with no digits after it means a precision of 0.
      s.precision = 0;
      if (i < f.size() && f[i] == u'*') {
        s.precision = va_arg(a.ap, int);
        if (s.precision < 0) s.precision = -1;
        ++i;
      } else {
        for (; i < f.size() && f[i] >= u'0' && f[i] <= u'9'; ++i)
          s.precision = std::min(s.precision * 10 + (f[i] - u'0'), 4096);
      }
    }
    // These choose the text type for c and s, separately from the integer size, since one prefix
    // serves both: h is Short for d but narrow text for s.
    bool narrow = false, wide = false;
    if (i < f.size()) {
      if (f[i] == u'h') {
        ++i;
        narrow = true;
        s.size = Conversion::Size::Short;
        if (i < f.size() && f[i] == u'h') {
          ++i;
          s.size = Conversion::Size::Char;
        }
      } else if (f[i] == u'l') {
        ++i;
        wide = true;
        s.size = Conversion::Size::Long;
        if (i < f.size() && f[i] == u'l') {
          ++i;
          s.size = Conversion::Size::LongLong;
        }
      } else if (f[i] == u'L') {
        ++i;
        s.size = Conversion::Size::LongDouble;
      } else if (f[i] == u'w') {
        ++i;
        wide = true;
      } else if (f.substr(i, 3) == u"I64") {
        i += 3;
        s.size = Conversion::Size::LongLong;
      } else if (f.substr(i, 3) == u"I32") {
        // The size stays Default, which already reads a 32-bit int.
        i += 3;
      }
    }
    if (i >= f.size()) {
      out += f.substr(start);
      break;
    }
    const char16_t conv = f[i];
    switch (conv) {
      case u'd':
      case u'i': {
        const std::int64_t v = signed_arg(a, s.size);
        // Negating after the cast to unsigned also works for the lowest 64-bit value, whose
        // magnitude of 2^63 does not fit in a signed one.
        put_integer(out, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v), v < 0, 'd', s);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o':
        put_integer(out, unsigned_arg(a, s.size), false, static_cast<char>(conv), s);
        break;
      case u'p': {
        Conversion p = s;
        // Two digits for each byte of a host pointer, 16 on a 64-bit host. Having a precision also
        // switches off the zero flag.
        p.precision = static_cast<int>(sizeof(void*) * 2);
        put_integer(out, reinterpret_cast<std::uintptr_t>(va_arg(a.ap, void*)), false, 'p', p);
        break;
      }
      case u'c':
      case u'C': {
        const int v = va_arg(a.ap, int);
        const char16_t c = (conv == u'C' || narrow) && !wide ? text::from_codepage(static_cast<unsigned char>(v))
                                                             : static_cast<char16_t>(v);
        put_field(out, std::u16string_view(&c, 1), s);
        break;
      }
      case u's':
      case u'S': {
        std::u16string body;
        // An l or w prefix wins over the capital letter: %S and %hs take narrow text, %s and %lS
        // wide.
        if ((conv == u'S' || narrow) && !wide) {
          const char* p = va_arg(a.ap, const char*);
          if (!p) p = "(null)";
          std::size_t n = 0;
          while (p[n] && (s.precision < 0 || n < static_cast<std::size_t>(s.precision))) ++n;
          body = text::from_codepage(std::string_view(p, n));
        } else {
          const char16_t* p = va_arg(a.ap, const char16_t*);
          if (!p) p = u"(null)";
          std::size_t n = 0;
          while (p[n] && (s.precision < 0 || n < static_cast<std::size_t>(s.precision))) ++n;
          body.assign(p, n);
        }
        put_field(out, body, s);
        break;
      }
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G': {
        // A float is promoted to double when passed, so only the L prefix reads another type.
        const long double v = s.size == Conversion::Size::LongDouble ? va_arg(a.ap, long double) : va_arg(a.ap, double);
        put_float(out, v, static_cast<char>(conv), s);
        break;
      }
      // The argument is still consumed, so the conversions that follow get their own.
      case u'n':
        // Writing through a pointer taken from the format is not offered.
        (void)va_arg(a.ap, void*);
        break;
      case u'%':
        out += u'%';
        break;
      // Copied from the % through the unknown letter, with no argument taken for the letter
      // itself; a * before it has already used one.
      default:
        out += f.substr(start, i - start + 1);
        break;
    }
  }
  va_end(a.ap);
  return out;
}

}  // namespace kp::storage
