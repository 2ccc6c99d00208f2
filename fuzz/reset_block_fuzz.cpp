// The reset block as the card brings it: any bytes, any length.
#include <algorithm>
#include <cstdint>
#include <span>

#include "common/reset_block.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetBlock block;
  ResetBlock::DecodeOver(block, std::span<const BYTE>(data, size));
  const ResetBlock::Bytes encoded = block.Encode();
  const std::size_t read = std::min(size, ResetBlock::kSize);
  FUZZ_CHECK(std::equal(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(read), data));
  FUZZ_CHECK(ResetBlock::Decode(encoded).Encode() == encoded);
  return 0;
}
