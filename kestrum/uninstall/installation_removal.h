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
// The autorun list is read in pieces of at most this many characters, each
// tested on its own.
inline constexpr int kAutorunPieceChars = 252;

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

// Copies the 8-bit text of `from` to `to` without the pieces that name the
// shell's programs; false when a read or a write failed.
bool FilterAutorunList(FILE* from, FILE* to);
// A piece that names "Kestrum.exe" or "PindarSec.exe" (case-sensitive).
bool NamesShellProgram(std::string_view piece);
