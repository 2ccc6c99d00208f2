// The files through which the bar looks after the main program: its
// executable, a new copy of it in the update folder with the update list,
// and the storage card's autorun copy, all below the installation root.
#pragma once

#include <string>
#include <string_view>

struct MainProgramFiles {
  explicit MainProgramFiles(std::u16string_view installRoot);

  std::u16string program;     // \kvo\Kestrum.exe
  std::u16string update;      // \kvo\update\Kestrum.exe
  std::u16string updateList;  // \kvo\update\update.ini
  std::u16string autorun;     // \2577\autorun.exe

  // The update is there to swap in: the new copy exists, the main program
  // is missing or the update list asks for it, and the copy is not already
  // in place. A new copy that could not be deleted after its swap holds
  // what the main program holds, so it is never swapped in twice.
  bool UpdateReady() const;
  bool AutorunMissing() const;
};

// Whether the file exists (FindFirstFileW).
bool FileFound(const std::u16string& path);
// Whether both files can be read and hold the same bytes.
bool SameFileContent(const std::u16string& a, const std::u16string& b);
