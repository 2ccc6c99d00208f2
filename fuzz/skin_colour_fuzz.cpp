// Lines of kestrum.ini, the deployment's button colour.
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "supervision/skin_colour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto colour = ColourOfLine(text)) FUZZ_CHECK((*colour & 0xFF000000u) == 0);
  return 0;
}
