// A network report as kestrum-syncd receives it from any peer.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "report_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto report = syncd::ParseReport(bytes, &why);
  // A refused report always says why.
  FUZZ_CHECK(report.has_value() || !why.empty());
  if (report) {
    for (const std::string* name : {&report->route, &report->work, &report->update})
      (void)syncd::IsPlainFileName(*name);
  }
  return 0;
}
