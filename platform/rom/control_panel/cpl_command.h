// The control-panel host's command line: "library[,applet[,page]]", for
// example "cplmain.cpl,16,0". An empty command line means the list of
// every applet of cplmain.cpl.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kp::rom {

struct CplCommand {
  std::u16string library;       // as given, without quotes or blanks
  std::optional<long> applet;   // none: show the library's applets
  std::u16string page;          // the text after the second comma, trimmed ("0")

  // Null when a number is not a number or the library is missing.
  static std::optional<CplCommand> parse(std::u16string_view command_line);
};

}  // namespace kp::rom
