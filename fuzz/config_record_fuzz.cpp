// The configuration record as a file brings it: any bytes, any length.
#include <algorithm>
#include <cstdint>
#include <span>

#include "common/config_record.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const BYTE> bytes(data, size);
  ConfigRecord record;
  ConfigRecord::DecodeOver(record, bytes);
  const ConfigRecord::Bytes encoded = record.Encode();
  // What was read is written back unchanged, and the rest keeps its defaults.
  const std::size_t read = std::min(size, ConfigRecord::kSize);
  FUZZ_CHECK(std::equal(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(read), data));
  const ConfigRecord::Bytes defaults = ConfigRecord{}.Encode();
  FUZZ_CHECK(std::equal(encoded.begin() + static_cast<std::ptrdiff_t>(read), encoded.end(),
                        defaults.begin() + static_cast<std::ptrdiff_t>(read)));
  FUZZ_CHECK(ConfigRecord::Decode(encoded).Encode() == encoded);
  return 0;
}
