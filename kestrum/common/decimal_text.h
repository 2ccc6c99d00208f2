// Whole numbers written as "%0Nd" writes them, without the runtime's
// formatter: the event log and the clock write them all the time.
#pragma once

#include <cstddef>
#include <string>

// At least `minDigits` digits, zeros in front.
inline void AppendDecimal(std::u16string& out, unsigned value, std::size_t minDigits) {
  char16_t digits[12];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = n; i < minDigits; ++i) out += u'0';
  while (n > 0) out += digits[--n];
}
