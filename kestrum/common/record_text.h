// Texts held in the fixed buffers of the records: UTF-16, terminated by a
// zero character, capacity including the terminator.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ce/types.h"

template <std::size_t N>
using RecordText = std::array<WCHAR, N>;

// The text up to its terminator; a buffer without one is taken whole.
template <std::size_t N>
std::u16string TextOf(const RecordText<N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::u16string(field.data(), n);
}

// Stores as much of `text` as fits before the terminator, never more: a long
// text is cut rather than run into the next field, and never between the two
// halves of a surrogate pair. The rest of the buffer is cleared so that no
// remnant of an earlier, longer text stays in the record.
template <std::size_t N>
void SetText(RecordText<N>& field, std::u16string_view text) {
  static_assert(N > 0);
  std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::size_t i = 0;
  for (; i < n; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = 0;
}

// A buffer holding `text` at compile time, for the records' defaults.
template <std::size_t N>
constexpr RecordText<N> MakeRecordText(std::u16string_view text) {
  RecordText<N> field{};
  for (std::size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = text[i];
  return field;
}
