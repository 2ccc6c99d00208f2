#include "common/reset_block.h"

#include <algorithm>

#include "common/record_bytes.h"

namespace {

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
  std::copy_n(bytes.begin(), std::min(bytes.size(), kSize), merged.begin());
  block = Decode(merged);
}

ResetBlock::Bytes ResetBlock::Encode() const {
  Bytes out{};
  RecordWriter writer(out.data());
  WalkFields(*this, writer);
  return out;
}
