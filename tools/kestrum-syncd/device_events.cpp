/*
 * Walks the log line by line from a byte offset and collects the number in the second quoted
 * field, passing over lines where that field is missing or not a whole number.
 */
#include "device_events.h"

#include <charconv>

namespace syncd {

std::vector<int> EventCodesAfter(std::string_view log, std::size_t from) {
  std::vector<int> codes;
  if (from > log.size()) from = 0;  // a log that shrank was started again
  while (from < log.size()) {
    const auto end = log.find('\n', from);
    if (end == std::string_view::npos) break;  // still being written
    const std::string_view line = log.substr(from, end - from);
    from = end + 1;
    // "DEVICE","CODE","DATE","TIME","TEXT"
    const auto second = line.find("\",\"");
    if (second == std::string_view::npos) continue;
    // Skips the three separator characters, so a line starting "A","33","x" leaves 33","x" here.
    const std::string_view rest = line.substr(second + 3);
    int code = 0;
    const auto [at, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    if (error == std::errc() && at < rest.data() + rest.size() && *at == '"') codes.push_back(code);
  }
  return codes;
}

}  // namespace syncd
