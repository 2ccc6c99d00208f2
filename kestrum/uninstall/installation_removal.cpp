#include "uninstall/installation_removal.h"

#include <cstring>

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

// The next piece of at most kAutorunPieceChars characters, NUL bytes
// included; its length, 0 at the end or on a read error. The buffer is
// filled with line ends first: read text holds one only as its last
// character, so the first one shows where the read ended.
std::size_t ReadPiece(FILE* from, char (&piece)[kAutorunPieceChars + 1]) {
  std::memset(piece, '\n', sizeof piece);
  if (!std::fgets(piece, sizeof piece, from)) return 0;
  const void* lineEnd = std::memchr(piece, '\n', sizeof piece);
  if (!lineEnd) return kAutorunPieceChars;
  const auto at = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - piece);
  if (at + 1 < sizeof piece && piece[at + 1] == '\0') return at + 1;
  return at - 1;
}

// The filtered list in AUTOUSER.COP; true only when all of it was written.
bool WriteFilteredCopy(const std::u16string& list, const std::u16string& copy) {
  FILE* from = _wfopen(list.c_str(), u"rt");
  if (!from) return false;
  FILE* to = _wfopen(copy.c_str(), u"w+t");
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

bool NamesShellProgram(std::string_view piece) {
  return piece.find("Kestrum.exe") != std::string_view::npos || piece.find("PindarSec.exe") != std::string_view::npos;
}

bool FilterAutorunList(FILE* from, FILE* to) {
  char piece[kAutorunPieceChars + 1];
  // A kept piece of the current line went out without its line end.
  bool lineOpen = false;
  while (const std::size_t length = ReadPiece(from, piece)) {
    const bool endsLine = piece[length - 1] == '\n';
    if (!NamesShellProgram({piece, length})) {
      if (std::fwrite(piece, 1, length, to) != length) return false;
      lineOpen = !endsLine;
    } else if (endsLine) {
      // The line's kept head keeps its end, so that the next line is not
      // joined to it.
      if (lineOpen && std::fputc('\n', to) == EOF) return false;
      lineOpen = false;
    }
  }
  return !std::ferror(from) && std::fflush(to) == 0;
}

RemovalResult RemoveInstallation(const std::u16string& installRoot) {
  const std::u16string list = installRoot + std::u16string(kAutorunListPath);
  if (!Exists(list)) return RemovalResult::NoAutorunList;
  const std::u16string copy = installRoot + std::u16string(kAutorunListCopyPath);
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
