// The installation's response key as a file or standard input gives it.
#include <cstdint>
#include <string_view>

#include "common/response_code.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto key = ParseResponseKey(std::string_view(reinterpret_cast<const char*>(data), size))) {
    FUZZ_CHECK(key->bytes.size() >= kResponseKeyMinBytes && key->bytes.size() <= kResponseKeyMaxBytes);
  }
  return 0;
}
