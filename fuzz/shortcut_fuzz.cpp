// Shortcut files (.lnk) as any program or a card may leave them.
#include <cstdint>
#include <string_view>

#include "base/codepage.h"
#include "fuzz_check.h"
#include "rom/shell/shortcut.h"

namespace {

// Shortcuts are written in the device's code page, and no path holds a quote.
bool Writable(const std::u16string& target) {
  return target.find(u'"') == std::u16string::npos &&
         kp::text::from_codepage(kp::text::to_codepage(target)) == target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto shortcut = kp::rom::Shortcut::parse(bytes);
  if (shortcut && Writable(shortcut->target)) {
    // A shortcut written again reads as the same target.
    auto again = kp::rom::Shortcut::parse(shortcut->format());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->target == shortcut->target);
  }
  return 0;
}
