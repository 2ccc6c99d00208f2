// Lines of kestrum.ini, the deployment's button colour.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "supervision/skin_colour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto colour = ColourOfLine(text);
  if (!colour) return 0;
  FUZZ_CHECK((*colour & 0xFF000000u) == 0);
  // The colour written as a deployment writes it reads as the same colour.
  const std::string line = "RGB(" + std::to_string(GetRValue(*colour)) + ", " + std::to_string(GetGValue(*colour)) +
                           "," + std::to_string(GetBValue(*colour)) + ")\r\n";
  FUZZ_CHECK(ColourOfLine(line) == colour);
  return 0;
}
