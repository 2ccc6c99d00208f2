/*
 * Links a slot's path to a window of the program that serves it. SlotProgramFile reduces the path
 * to a bare file name, going through the registry for a document, and FindProgramWindow then walks
 * the top-level windows, comparing that name with the module file of each visible, titled window's
 * process until one matches. Folders play no part in the comparison, so two programs of the same
 * file name count as the same.
 */
#include "bar/running_program.h"

#include <cstdint>

#include "ce/crt.h"
#include "ce/kernel.h"
#include "common/registry_key.h"

namespace {

std::u16string_view FileNameOf(std::u16string_view path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// "\windows\pword.exe %1" opens a document with pword.exe.
std::u16string ProgramOfCommand(std::u16string_view command) {
  const std::u16string_view file = FileNameOf(command);
  const auto exe = file.find(u".exe");
  // For "pword.exe %1" the find gives 5, and keeping 5 + 4 characters leaves "pword.exe" without
  // its argument.
  return exe == std::u16string_view::npos ? std::u16string() : std::u16string(file.substr(0, exe + 4));
}

// The document's type is the key named by its extension, ".txt".
std::u16string RegisteredProgramOf(std::u16string_view document) {
  const std::u16string_view file = FileNameOf(document);
  const auto dot = file.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  const std::u16string type(file.substr(dot));
  // Opened, not created: the bar leaves the registry as it found it.
  CRegistryKey typeKey(HKEY_CLASSES_ROOT, type.c_str(), FALSE);
  // The type's key yields only an identifier; the command that opens the document stands below the
  // key of that identifier.
  const std::u16string identifier = typeKey.ReadString(u"default", nullptr);
  if (identifier.empty()) return {};
  const std::u16string commandKey = identifier + u"\\shell\\open\\Command";
  CRegistryKey open(HKEY_CLASSES_ROOT, commandKey.c_str(), FALSE);
  return ProgramOfCommand(open.ReadString(u"default", nullptr));
}

struct ProgramWindowSearch {
  std::u16string programFile;
  HWND found = nullptr;
};

BOOL MatchProgramWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<ProgramWindowSearch*>(param);
  if (!IsWindowVisible(window) || GetWindowTextLengthW(window) == 0) return TRUE;
  const std::u16string module = ProgramPathOfWindow(window);
  const std::u16string moduleFile(FileNameOf(module));
  if (moduleFile.empty()) return TRUE;
  if (_wcsicmp(moduleFile.c_str(), search.programFile.c_str()) != 0) return TRUE;
  search.found = window;
  // Ends the enumeration, so a window further back cannot replace this match.
  return FALSE;
}

}  // namespace

std::u16string ProgramPathOfWindow(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0) return {};
  WCHAR path[MAX_PATH + 1] = {};
  // The device takes a process id in place of a module handle here.
  if (GetModuleFileNameW(reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(processId)), path, MAX_PATH) == 0)
    return {};
  return path;
}

std::u16string SlotProgramFile(std::u16string_view path) {
  if (!path.ends_with(u"exe")) {
    std::u16string registered = RegisteredProgramOf(path);
    if (!registered.empty()) return registered;
  }
  return std::u16string(FileNameOf(path));
}

HWND FindProgramWindow(std::u16string_view programFile) {
  ProgramWindowSearch search{std::u16string(programFile)};
  // Windows whose module name is empty are passed over, so an empty name could match nothing and
  // the walk is spared.
  if (search.programFile.empty()) return nullptr;
  EnumWindows(MatchProgramWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
