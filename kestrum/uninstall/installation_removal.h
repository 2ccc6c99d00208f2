// What the uninstaller takes off the device: the shell's lines in the
// storage card's autorun list, the reset block, the configuration record,
// the sibling program and the three links that start or list the shell.
// The executables, the event log and the update folder stay.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Below the installation root.
inline constexpr std::u16string_view kAutorunListPath = u"\\2577\\AUTOUSER.DAT";
inline constexpr std::u16string_view kAutorunListCopyPath = u"\\2577\\AUTOUSER.COP";
inline constexpr std::u16string_view kSiblingProgramPath = u"\\kvo\\PindarEvent.exe";
enum class RemovalResult {
  Removed,
  // The installation has no autorun list: nothing was touched.
  NoAutorunList,
  // The filtered list could not be written whole: the list and everything
  // else were left as they were.
  AutorunListKept,
};

// The removal for the installation whose root is `installRoot`.
RemovalResult RemoveInstallation(const std::u16string& installRoot);
// The removal for the installation on this program's own volume.
RemovalResult RemoveOwnInstallation();

// Copies the lines of `from` to `to`, each byte for byte with its line end,
// however long, without the lines that name the shell's programs; false when
// a read or a write failed. Both are binary streams.
bool FilterAutorunList(FILE* from, FILE* to);
// A line that names the shell, "Kestrum.exe" in any case (the file system
// ignores case, so every form starts it), or "PindarSec.exe".
bool NamesShellProgram(std::string_view line);
