// skin.png and every other picture through the device's image loader.
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "gdi/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto surface = kp::gdi::png::decode(std::span<const std::uint8_t>(data, size));
  (void)surface;
  return 0;
}
