// A network report as a kiosk sends it: one line of the device's code page,
// "IP:" address "," route file "," work file "," update list ",".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace syncd {

struct Report {
  std::string address;  // dotted IPv4, or empty when the device could not tell
  // The file names, as UTF-8; empty when the device has none.
  std::string route;
  std::string work;
  std::string update;
};

// The longest report a kiosk sends.
inline constexpr std::size_t kMaxReportBytes = 511;

// The report in `bytes`, or nothing with `why` set. A line end after the
// last comma is allowed, for reports typed by hand.
std::optional<Report> ParseReport(std::string_view bytes, std::string* why = nullptr);

// A plain file name of the device's folder: no folder, no wildcard, no
// control character, not "." or "..".
bool IsPlainFileName(std::string_view name);

// Windows-1252 bytes as UTF-8.
std::string CodePageToUtf8(std::string_view bytes);

// True when `name` ends in `extension` (".tra"), in any case.
bool HasExtension(std::string_view name, std::string_view extension);

}  // namespace syncd
