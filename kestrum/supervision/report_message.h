// What a network report says: the device's address and the names of the
// work files and of a pending update that lie in the shell's folder, as one
// line of single-byte text. Also the last step of an update, which a
// successful report completes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The names the report carries, without folders; empty when there is none.
struct ReportFiles {
  std::u16string route;   // the first \kvo\*.rou
  std::u16string work;    // the first \kvo\*.tra, else the first \kvo\*.car unless a \kvo\*.new exists
  std::u16string update;  // \kvo\update\update.ini as the folder spells it
};

// Looks the files up below `installRoot` in the shell's order: *.car, *.new,
// *.tra, *.rou, then the update list.
ReportFiles FindReportFiles(std::u16string_view installRoot);

// "IP:" address "," route "," work "," update "," in the device's code page,
// cut to what one report may send.
inline constexpr std::size_t kReportMaxBytes = 511;
std::string ReportMessage(std::string_view ipText, const ReportFiles& files);

// Windows-1252 text of `text`; what the code page cannot hold becomes '?'.
std::string NarrowToCodePage(std::u16string_view text);

// After a report has reached the server: an update whose staging folder holds
// nothing but its list is over, so the list and the boot marker go.
void FinishInstalledUpdate(std::u16string_view installRoot);
