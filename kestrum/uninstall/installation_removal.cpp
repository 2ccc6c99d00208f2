#include "uninstall/installation_removal.h"

#include <algorithm>

#include "ce/afx/c_file.h"
#include "ce/crt.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/install_paths.h"

namespace {

constexpr std::u16string_view kStartUpLinks[] = {
    u"\\windows\\startup\\Kestrum.lnk",
    u"\\Windows\\Start Menu\\Programs\\Kestrum.lnk",
    u"\\Windows\\Start Menu\\Kestrum.lnk",
};

bool Exists(const std::u16string& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Missing, or empty as the shell makes the list when it finds none.
bool MissingOrEmpty(const std::u16string& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  return found.nFileSizeLow == 0 && found.nFileSizeHigh == 0;
}

// A missing, busy or read-only file is no reason to stop.
void RemoveFile(const std::u16string& path) {
  try {
    CFile::Remove(path.c_str());
  } catch (const CFileException&) {
  }
}

void RenameFile(const std::u16string& from, const std::u16string& to) {
  try {
    CFile::Rename(from.c_str(), to.c_str());
  } catch (const CFileException&) {
  }
}

// Binary both ways: every kept line goes back exactly as it was read, its
// line end and any byte the runtime's text mode would change included.
constexpr std::size_t kReadBlock = 4096;

bool WriteLine(const std::string& line, FILE* to) {
  if (line.empty() || NamesShellProgram(line)) return true;
  return std::fwrite(line.data(), 1, line.size(), to) == line.size();
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::search(text.begin(), text.end(), word.begin(), word.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

// The filtered list in AUTOUSER.COP; true only when all of it was written.
bool WriteFilteredCopy(const std::u16string& list, const std::u16string& copy) {
  FILE* from = _wfopen(list.c_str(), u"rb");
  if (!from) return false;
  FILE* to = _wfopen(copy.c_str(), u"w+b");
  if (!to) {
    std::fclose(from);
    return false;
  }
  bool whole = FilterAutorunList(from, to);
  std::fclose(from);
  if (std::fclose(to) != 0) whole = false;
  if (!whole) RemoveFile(copy);
  return whole;
}

}  // namespace

bool NamesShellProgram(std::string_view line) {
  return ContainsIgnoringCase(line, "Kestrum.exe") || line.find("PindarSec.exe") != std::string_view::npos;
}

bool FilterAutorunList(FILE* from, FILE* to) {
  std::string line;
  char block[kReadBlock];
  while (const std::size_t got = std::fread(block, 1, sizeof block, from)) {
    for (std::size_t i = 0; i < got; ++i) {
      line += block[i];
      if (block[i] != '\n') continue;
      if (!WriteLine(line, to)) return false;
      line.clear();
    }
  }
  // The last line, with or without its line end.
  if (!WriteLine(line, to)) return false;
  return !std::ferror(from) && std::fflush(to) == 0;
}

RemovalResult RemoveInstallation(const std::u16string& installRoot) {
  const std::u16string list = installRoot + std::u16string(kAutorunListPath);
  const std::u16string copy = installRoot + std::u16string(kAutorunListCopyPath);
  // A removal cut short between the list's deletion and the copy's rename
  // left the whole filtered list in the copy (the list goes only once the
  // copy is complete): the copy becomes the list again and the removal goes
  // on. The shell, started in between, may have made an empty list in its
  // place; a copy cut short itself would have left the old list whole.
  if (MissingOrEmpty(list) && Exists(copy)) {
    RemoveFile(list);
    RenameFile(copy, list);
  }
  if (!Exists(list)) return RemovalResult::NoAutorunList;
  // The list is only ever replaced by a whole filtered copy.
  if (!WriteFilteredCopy(list, copy)) return RemovalResult::AutorunListKept;
  RemoveFile(list);
  RenameFile(copy, list);

  for (std::u16string_view below : {kResetBlockPath, kConfigRecordPath, kSiblingProgramPath})
    RemoveFile(installRoot + std::u16string(below));
  for (std::u16string_view link : kStartUpLinks) RemoveFile(std::u16string(link));
  return RemovalResult::Removed;
}

RemovalResult RemoveOwnInstallation() {
  WCHAR path[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return RemoveInstallation(InstallRootOf(path));
}
