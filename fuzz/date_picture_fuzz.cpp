// Date pictures as the file browser renders them: the locale's short-date
// picture, which a device's regional settings may hold in any form, over
// any time a file may carry.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "admin/date_formatter.h"
#include "fuzz_check.h"

namespace {

bool IsLocaleName(LCTYPE type) {
  return (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SABBREVMONTHNAME12) || type == LOCALE_S1159 ||
         type == LOCALE_S2359;
}

// Names asked for are names the locale has; each is long, so that the
// output's bound is reached often.
std::u16string LongName(LCTYPE type) {
  FUZZ_CHECK(IsLocaleName(type));
  return std::u16string(40, static_cast<char16_t>(u'A' + (type & 0x0F)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SYSTEMTIME time{};
  if (size < sizeof time + 1) return 0;
  std::memcpy(&time, data, sizeof time);
  // What the output holds already: none, some, or more than its bound.
  const std::size_t prefixLength = data[sizeof time] % (CDateFormatter::kMaxOutput + 8);
  std::u16string picture((size - sizeof time - 1) / 2, u'\0');
  std::memcpy(picture.data(), data + sizeof time + 1, picture.size() * 2);

  const CDateFormatter formatter(LongName);
  const std::u16string prefix(prefixLength, u'x');
  std::u16string out = prefix;
  formatter.Format(time, picture, out);
  FUZZ_CHECK(out.compare(0, prefix.size(), prefix) == 0);
  FUZZ_CHECK(out.size() <= std::max(prefix.size(), CDateFormatter::kMaxOutput));

  // Quoted, any text without quotes is rendered as it stands.
  std::u16string literal;
  for (char16_t c : picture)
    if (c != u'\'') literal += c;
  std::u16string quoted;
  formatter.Format(time, u"'" + literal + u"'", quoted);
  FUZZ_CHECK(quoted == literal.substr(0, CDateFormatter::kMaxOutput));
  return 0;
}
