// The C runtime's text functions: numbers, formatting, strings, code page.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/codepage.h"
#include "base/text.h"
#include "ce/crt.h"

namespace {

// Exercises the runtime's UTF-16 formatting, number parsing, string functions and the code page
// conversion directly on local buffers, without a kernel or storage. Formatting cases go through a
// small helper that returns the text as a string, while the tests of buffer limits call the
// functions themselves. Larger groups are tables of input and expected result walked by one loop,
// and u8 turns a case's text into UTF-8 so that a failure message names it. The tests share no
// state and can run in any order.
std::string u8(std::u16string_view s) { return kp::text::to_utf8(s); }

// wsprintfW is given no buffer size; 1024 places are enough because it stops at 1023 characters
// and a terminator, as BufferLimits checks.
template <class... A>
std::u16string fmt(const WCHAR* format, A... args) {
  WCHAR buf[1024];
  wsprintfW(buf, format, args...);
  return buf;
}

TEST(WideFormat, TheFormatsThePrograms) {
  EXPECT_EQ(fmt(u"%d/%02d/%02d", 2024, 3, 5), u"2024/03/05");
  EXPECT_EQ(fmt(u"%02d:%02d:%02d", 9, 5, 7), u"09:05:07");
  EXPECT_EQ(fmt(u"%04d", 24), u"0024");
  // The width covers the sign too, so -24 in four places gets one zero, not two.
  EXPECT_EQ(fmt(u"%04d", -24), u"-024");
  EXPECT_EQ(fmt(u"%1d", 0), u"0");
  // The smallest int is written as a subtraction because 2147483648 alone does not fit in an int.
  EXPECT_EQ(fmt(u"%d", -2147483647 - 1), u"-2147483648");
  EXPECT_EQ(fmt(u"\"%s\".\r\n\r\n", u"\\My Documents\\update\\a.exe"), u"\"\\My Documents\\update\\a.exe\".\r\n\r\n");
  EXPECT_EQ(fmt(u"%d Seconds\r\nTo be Updated.", 120 - 7), u"113 Seconds\r\nTo be Updated.");
  // The value lies exactly between two integers and goes to 1234568, whose seven digits are then
  // padded with seven spaces to 14.
  EXPECT_EQ(fmt(u"[%14.0f]", 1234567.5), u"[       1234568]");
  EXPECT_EQ(fmt(u"[%14.0f]", 0.4), u"[             0]");
  EXPECT_EQ(fmt(u"%.2f", 3.14159), u"3.14");
}

TEST(WideFormat, FlagsWidthsAndKinds) {
  // Precision acts before width: -7 with %6.3d becomes 007, then -007, then gets two spaces to
  // fill six places. A star takes the width from the arguments. Narrow text passes through the
  // code page, so byte 80 turns into the euro sign. An unknown conversion or a lone percent sign
  // at the end is kept as text.
  struct Case {
    std::u16string got, want;
  } cases[] = {
      {fmt(u"[%5d]", 42), u"[   42]"},
      {fmt(u"[%-5d]", 42), u"[42   ]"},
      {fmt(u"[%+d]", 42), u"[+42]"},
      {fmt(u"[% d]", 42), u"[ 42]"},
      {fmt(u"[%.4d]", 42), u"[0042]"},
      {fmt(u"[%6.3d]", -7), u"[  -007]"},
      {fmt(u"[%*d]", 4, 7), u"[   7]"},
      {fmt(u"[%-*d]", 3, 7), u"[7  ]"},
      {fmt(u"%u", 4294967295u), u"4294967295"},
      {fmt(u"%x %X %#x %o", 255, 255, 255, 8), u"ff FF 0xff 10"},
      {fmt(u"%08X", 0xBEEFu), u"0000BEEF"},
      {fmt(u"%lu %ld", static_cast<unsigned long>(7), static_cast<long>(-7)), u"7 -7"},
      {fmt(u"%I64d", static_cast<long long>(1) << 40), u"1099511627776"},
      {fmt(u"%c%c", u'O', u'k'), u"Ok"},
      {fmt(u"[%5s|%-5s|%.2s]", u"ab", u"cd", u"efgh"), u"[   ab|cd   |ef]"},
      {fmt(u"%S and %hs", "narrow", "also"), u"narrow and also"},
      {fmt(u"%S", "\x80uro"), u"\u20acuro"},
      {fmt(u"%ls", u"wide"), u"wide"},
      {fmt(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
      {fmt(u"100%%"), u"100%"},
      {fmt(u"%q"), u"%q"},
      {fmt(u"trailing %"), u"trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << u8(c.want);
}

TEST(WideFormat, BufferLimits) {
  WCHAR small[6];
  EXPECT_EQ(swprintf(small, 6, u"%d", 12345), 5);
  EXPECT_EQ(std::u16string(small), u"12345");
  // Five digits and a terminator just fill six places; a sixth digit does not fit, so the result
  // is -1, and the text is still terminated inside the buffer.
  EXPECT_EQ(swprintf(small, 6, u"%d", 123456), -1);
  EXPECT_EQ(std::u16string(small), u"12345");

  WCHAR raw[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(_snwprintf(raw, 3, u"abc"), 3);
  EXPECT_EQ(raw[2], u'c');
  EXPECT_EQ(raw[3], u'x');  // exactly full: no terminator
  // Four characters do not fit in three places, which gives -1, unlike the exact fit above, which
  // returns 3.
  EXPECT_EQ(_snwprintf(raw, 3, u"abcd"), -1);

  std::vector<WCHAR> big(2048, u'x');
  const std::u16string long_text(1500, u'a');
  // The text of 1500 letters is cut to 1023. The terminator takes index 1023, so index 1024 must
  // still hold the filler.
  EXPECT_EQ(wsprintfW(big.data(), u"%s", long_text.c_str()), 1023);
  EXPECT_EQ(std::u16string(big.data()).size(), 1023u);
  EXPECT_EQ(big[1024], u'x');
}

TEST(WideNumbers, Wcstol) {
  // The consumed count includes leading spaces and the sign: "  -17xyz" uses 2 + 1 + 2 = 5.
  // Without any digit the end pointer goes back to the start, giving 0. For "0x" just the zero
  // counts, as no hex digit follows. Values outside 32 bits are clamped, but all their digits are
  // consumed.
  struct Case {
    const char16_t* text;
    int base;
    long value;
    std::size_t consumed;
  } cases[] = {
      {u"42", 10, 42, 2},
      {u"  -17xyz", 10, -17, 5},
      {u"+8", 10, 8, 2},
      {u"0x1F", 16, 31, 4},
      {u"0x1F", 0, 31, 4},
      {u"017", 0, 15, 3},
      {u"ff", 16, 255, 2},
      {u"z", 36, 35, 1},
      {u"abc", 10, 0, 0},
      {u"", 10, 0, 0},
      {u"-", 10, 0, 0},
      {u"0x", 16, 0, 1},
      {u"99999999999", 10, 2147483647, 11},
      {u"-99999999999", 10, -2147483647 - 1, 12},
  };
  for (const auto& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << u8(c.text);
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed) << u8(c.text);
  }
  // Successful calls do not reset errno, so it is cleared first to tie ERANGE to this one call.
  errno = 0;
  wcstol(u"99999999999", nullptr, 10);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(_wtoi(u" 255 "), 255);
  EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 4294967295ul);
  // The minus sign negates within 32 bits, so -1 becomes 4294967295 even where the host's long is
  // wider.
  EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295ul);
}

TEST(WideNumbers, WcstodAndBack) {
  // An exponent counts only when digits follow it: "7e" consumes 1 character, while "2.5E-1x"
  // consumes 6 and stops at the 'x'.
  struct Case {
    const char16_t* text;
    double value;
    std::size_t consumed;
  } cases[] = {
      {u"3.5", 3.5, 3}, {u"  -0.25kg", -0.25, 7}, {u"1e3", 1000.0, 3}, {u"2.5E-1x", 0.25, 6},
      {u"7e", 7.0, 1},  {u".5", 0.5, 2},          {u"x", 0.0, 0},      {u"+4", 4.0, 2},
  };
  for (const auto& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_DOUBLE_EQ(wcstod(c.text, &end), c.value) << u8(c.text);
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed) << u8(c.text);
  }
  WCHAR buf[40];
  EXPECT_EQ(std::u16string(_itow(-45, buf, 10)), u"-45");
  EXPECT_EQ(std::u16string(_itow(255, buf, 16)), u"ff");
  // The minus sign belongs to base 10; in base 16 a negative number shows its 32-bit pattern.
  EXPECT_EQ(std::u16string(_itow(-1, buf, 16)), u"ffffffff");
  EXPECT_EQ(std::u16string(_ultow(4294967295ul, buf, 10)), u"4294967295");
  EXPECT_EQ(std::u16string(_ltow(5, buf, 2)), u"101");
}

TEST(WideStrings, TheRuntimeFunctions) {
  WCHAR buf[64];
  wcscpy(buf, u"\\Storage Card");
  wcscat(buf, u"\\kvo\\");
  EXPECT_EQ(std::u16string(buf), u"\\Storage Card\\kvo\\");
  // 13 characters for the card's name with its backslash and 5 for the second part make 18, so the
  // last backslash is at index 17.
  EXPECT_EQ(wcslen(buf), 18u);
  EXPECT_EQ(wcsrchr(buf, u'\\') - buf, 17);
  EXPECT_EQ(wcschr(buf, u'\\') - buf, 0);
  EXPECT_EQ(wcschr(buf, u'#'), nullptr);
  // Searching for the zero character finds the terminator itself and does not return null.
  EXPECT_EQ(*wcschr(buf, 0), 0);
  EXPECT_EQ(wcsstr(buf, u"Card") - buf, 9);
  EXPECT_EQ(wcsstr(buf, u"card"), nullptr);
  EXPECT_EQ(wcscmp(u"abc", u"abd") < 0, true);
  EXPECT_EQ(wcsncmp(u"abc", u"abd", 2), 0);
  EXPECT_EQ(_wcsicmp(u"Kestrum.EXE", u"kestrum.exe"), 0);
  EXPECT_LT(_wcsicmp(u"a_", u"ab"), 0);  // compared as lower case: '_' before 'b'
  // The first nine characters, "update.in", agree; the names differ at the tenth, which is not
  // compared.
  EXPECT_EQ(_wcsnicmp(u"UPDATE.INI", u"update.inx", 9), 0);
  EXPECT_EQ(wcsspn(u"  x", u" "), 2u);
  EXPECT_EQ(wcscspn(u"ab,cd", u","), 2u);
  const WCHAR* fields = u"ab,cd";
  EXPECT_EQ(wcspbrk(fields, u",;") - fields, 2);

  WCHAR pad[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  // A short source is padded with zeros up to the count, so indexes 2 to 4 become 0 and index 5
  // keeps its filler.
  wcsncpy(pad, u"ab", 5);
  EXPECT_EQ(pad[1], u'b');
  EXPECT_EQ(pad[2], 0);
  EXPECT_EQ(pad[4], 0);
  EXPECT_EQ(pad[5], u'x');
  wcsncpy(pad, u"abcdefgh", 3);
  EXPECT_EQ(pad[2], u'c');
  // A source longer than the count gets no terminator; this zero is still the padding from the
  // first copy.
  EXPECT_EQ(pad[3], 0);

  // A writable array is needed because both case functions change the text in place; the second
  // works on the result of the first.
  WCHAR path[] = u"\\my documents\\Update\\\u00e9t\u00e9";
  EXPECT_EQ(std::u16string(_wcsupr(path)), u"\\MY DOCUMENTS\\UPDATE\\\u00c9T\u00c9");
  EXPECT_EQ(std::u16string(_wcslwr(path)), u"\\my documents\\update\\\u00e9t\u00e9");
  EXPECT_EQ(towupper(u'q'), u'Q');
  // The multiplication sign sits among the accented capitals, so simply adding 32 to that range
  // would turn it into the division sign.
  EXPECT_EQ(towlower(u'\u00d7'), u'\u00d7');
  WCHAR* copy = _wcsdup(u"dup");
  EXPECT_EQ(std::u16string(copy), u"dup");
  // _wcsdup allocates the copy with the C allocator, and the caller has to free it.
  std::free(copy);
}

TEST(WideStrings, NullTextsGetHarmlessAnswers) {
  const WCHAR* null = nullptr;
  WCHAR buf[4] = {u'a', 0};
  EXPECT_EQ(wcslen(null), 0u);
  // A null text compares like an empty one: equal to "" and, on the next line, less than "a".
  EXPECT_EQ(wcscmp(null, u""), 0);
  EXPECT_LT(_wcsicmp(null, u"a"), 0);
  EXPECT_EQ(wcschr(null, u'a'), nullptr);
  EXPECT_EQ(wcsstr(null, u"a"), nullptr);
  EXPECT_EQ(std::u16string(wcscat(buf, null)), u"a");
  EXPECT_EQ(wcscpy(static_cast<WCHAR*>(nullptr), u"x"), nullptr);
  EXPECT_EQ(wcstol(null, nullptr, 10), 0);
  EXPECT_EQ(_wtoi(null), 0);
}

TEST(CodePage, Windows1252RoundTrip) {
  EXPECT_EQ(kp::text::from_codepage("\x80 \x9f \xe9 A"), u"\u20ac \u0178 \u00e9 A");
  // The literal is split because the hex escape would otherwise take the 'A' as a further digit.
  EXPECT_EQ(kp::text::to_codepage(u"\u20ac\u0178\u00e9A"),
            "\x80\x9f\xe9"
            "A");
  EXPECT_EQ(kp::text::to_codepage(u"\u4e2d"), "?");
  // Every byte must map to a character that maps back to it, including bytes such as 81 that
  // Windows-1252 leaves unassigned. The counter is an int because an unsigned char could not reach
  // 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const char16_t c = kp::text::from_codepage(static_cast<unsigned char>(b));
    EXPECT_EQ(kp::text::to_codepage(c), b) << b;
  }
}

}  // namespace
