// The files through which the bar looks after the main program: its
// executable, a new copy of it in the update folder with the update list,
// and the storage card's autorun copy, all below the installation root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/types.h"

struct MainProgramFiles {
  explicit MainProgramFiles(std::u16string_view installRoot);

  std::u16string program;     // \kvo\Kestrum.exe
  std::u16string update;      // \kvo\update\Kestrum.exe
  std::u16string updateList;  // \kvo\update\update.ini
  std::u16string autorun;     // \2577\autorun.exe

  // A new copy waits to be swapped in: it exists, and the main program is
  // missing or the update list asks for it.
  bool UpdateOffered() const;
  bool AutorunMissing() const;
};

// Whether the file exists (FindFirstFileW).
bool FileFound(const std::u16string& path);
// Whether a copy from `source` to `destination` can be made at all: the
// source exists and the destination's folder is there (not while the storage
// card is out, for one).
bool CopyCanBeMade(const std::u16string& source, const std::u16string& destination);
// Whether both files can be read and hold the same bytes.
bool SameFileContent(const std::u16string& a, const std::u16string& b);

// What tells one version of a file from another without reading it: its
// size and its last write time.
struct FileStamp {
  DWORD size = 0;
  FILETIME written{};
  bool operator==(const FileStamp& o) const {
    return size == o.size && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime;
  }
};
std::optional<FileStamp> StampOf(const std::u16string& path);
