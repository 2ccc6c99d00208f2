// Where the system's files are: every one is the installation root followed
// by a fixed path below \kvo\ or \2577\. The root is the first component of
// the program's own path, so the same files are found whether the programs
// run from the storage card or from the object store.
#pragma once

#include <string>
#include <string_view>

// The part of `programPath` before the first backslash at index 2 or later;
// empty when there is none (a program directly in the top folder).
std::u16string InstallRootOf(std::u16string_view programPath);
// The part before the last backslash; "\" when the path has none.
std::u16string ProgramFolderOf(std::u16string_view programPath);

// Paths below the installation root.
inline constexpr std::u16string_view kConfigRecordPath = u"\\kvo\\kestrum.dat";
inline constexpr std::u16string_view kEventLogPath = u"\\kvo\\kestrum.log";
inline constexpr std::u16string_view kResetBlockPath = u"\\2577\\AUTORUN.DLL";
inline constexpr std::u16string_view kBarProgramPath = u"\\kvo\\Taskrail.exe";
// The whole new record or block is written here first and then put in place
// of the old one, so a failed write never leaves a torn file behind. A "~" in
// a name marks a temporary file, which the update watch ignores.
inline constexpr std::u16string_view kConfigRecordTempPath = u"\\kvo\\kestrum.da~";
inline constexpr std::u16string_view kResetBlockTempPath = u"\\2577\\AUTORUN.DL~";
