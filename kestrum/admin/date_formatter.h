// Renders a date and time after a date picture ("dd/MM/yyyy", "d/M/yy",
// "dddd', 'MMMM d"...) with the names of the device's locale.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ce/locale.h"
#include "ce/types.h"

class CDateFormatter {
 public:
  // The text of a locale name (LOCALE_SDAYNAME1...).
  using NameSource = std::function<std::u16string(LCTYPE type)>;

  // The names of the device's system locale.
  CDateFormatter();
  explicit CDateFormatter(NameSource names) : m_names(std::move(names)) {}

  // Appends `time` after `picture` to `out`, which never grows past
  // kMaxOutput characters.
  void Format(const SYSTEMTIME& time, std::u16string_view picture, std::u16string& out) const;

  static constexpr std::size_t kMaxOutput = 255;

 private:
  std::u16string Field(const SYSTEMTIME& time, char16_t letter, std::size_t length) const;

  NameSource m_names;
};
