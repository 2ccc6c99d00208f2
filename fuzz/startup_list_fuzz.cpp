// The storage card's start-up list as the device reads it after a hard reset.
#include <cstdint>
#include <string>

#include "power/startup_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Single-byte text widened as the device's code page is for these files.
  std::u16string text(data, data + size);
  for (const auto& line : kp::power::parse_startup_list(text)) (void)line;
  return 0;
}
