/*
 * Converts the reset block between its bytes in the file and the struct. Sizing, decoding and
 * encoding all run through one walk over the fields, so they cannot disagree about the layout.
 */
#include "common/reset_block.h"

#include <algorithm>

#include "common/record_bytes.h"

namespace {

// The order of these calls is the file layout. Block is const for sizing and writing, and mutable
// for reading.
template <class Block, class Io>
constexpr void WalkFields(Block& b, Io& io) {
  io(b.reserved);
  io(b.lastTime.wYear);
  io(b.lastTime.wMonth);
  io(b.lastTime.wDayOfWeek);
  io(b.lastTime.wDay);
  io(b.lastTime.wHour);
  io(b.lastTime.wMinute);
  io(b.lastTime.wSecond);
  io(b.lastTime.wMilliseconds);
  io(b.bootCount);
  io(b.reserved2);
}

constexpr std::size_t LayoutSize() {
  const ResetBlock b{};
  RecordSizer sizer;
  WalkFields(b, sizer);
  return sizer.Offset();
}
// 16 reserved + 8 time fields of 2 + 4 + 4 = 40.
static_assert(LayoutSize() == ResetBlock::kSize);

}  // namespace

ResetBlock ResetBlock::Decode(const Bytes& bytes) {
  ResetBlock b;
  RecordReader reader(bytes.data());
  WalkFields(b, reader);
  return b;
}

void ResetBlock::DecodeOver(ResetBlock& block, std::span<const BYTE> bytes) {
  Bytes merged = block.Encode();
  // A file of 20 bytes replaces the reserved bytes, year and month, and the other fields keep
  // their values. Bytes past 40 are ignored.
  std::copy_n(bytes.begin(), std::min(bytes.size(), kSize), merged.begin());
  block = Decode(merged);
}

bool ResetBlock::HasSavedTime() const {
  const SYSTEMTIME& t = lastTime;
  // The month must be checked here, before it indexes kDays.
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
  const int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
  return t.wDay <= days && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

ResetBlock::Bytes ResetBlock::Encode() const {
  Bytes out{};
  RecordWriter writer(out.data());
  WalkFields(*this, writer);
  return out;
}
