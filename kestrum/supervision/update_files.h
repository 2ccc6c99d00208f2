// The files through which an update travels, below the installation root:
// the staging folder with its list and signature, and the markers that carry
// the update's state across the reset that installs it.
#pragma once

#include <string>
#include <string_view>

#include "common/device_files.h"
#include "common/record_file.h"

struct UpdateFiles {
  explicit UpdateFiles(std::u16string_view installRoot);

  std::u16string staging;     // \kvo\update\ (with its backslash)
  std::u16string list;        // \kvo\update\update.ini
  std::u16string signature;   // \kvo\update\update.sig
  // The programs an update may bring, put in place by the programs
  // themselves rather than by the installation: the bar by the shell, the
  // shell by the bar.
  std::u16string stagedBar;    // \kvo\update\Taskrail.exe
  std::u16string stagedShell;  // \kvo\update\Kestrum.exe
  std::u16string runMarker;   // \kvo\update.run: an update has been detected
  std::u16string bootMarker;  // \kvo\update.bot: the device has been reset for it
  // \kvo\update.end: a copy of the list of the update last installed, so
  // that an update is installed once even when nothing else removes its list.
  std::u16string installedList;
};

bool FolderExists(std::u16string_view folder);
// The file's deletion through the framework; false when it failed.
bool DeleteFileQuietly(const std::u16string& path);
