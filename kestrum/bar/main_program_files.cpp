/*
 * Builds the paths of the main program, its update and the autorun copy from the installation root
 * and answers questions about them from the storage. Existence, size and write time all come from
 * one directory search in StampOf, on which FileFound and the size check of SameFileContent rest,
 * so no file is opened until contents must be compared. Nothing is cached: each call looks at the
 * storage anew.
 */
#include "bar/main_program_files.h"

#include <optional>
#include <vector>

#include "ce/crt.h"
#include "ce/storage.h"

namespace {

std::optional<DWORD> FileSize(const std::u16string& path) {
  const auto stamp = StampOf(path);
  if (!stamp) return std::nullopt;
  return stamp->size;
}

std::optional<std::vector<char>> ReadWhole(const std::u16string& path, DWORD size) {
  FILE* file = _wfopen(path.c_str(), u"rb");
  if (!file) return std::nullopt;
  std::vector<char> bytes(size);
  const std::size_t read = size ? fread(bytes.data(), 1, size, file) : 0;
  fclose(file);
  // A file that became shorter after its size was taken counts as unreadable instead of giving a
  // buffer padded with zeros.
  if (read != size) return std::nullopt;
  return bytes;
}

}  // namespace

MainProgramFiles::MainProgramFiles(std::u16string_view installRoot)
    : program(std::u16string(installRoot) + u"\\kvo\\Kestrum.exe"),
      update(std::u16string(installRoot) + u"\\kvo\\update\\Kestrum.exe"),
      updateList(std::u16string(installRoot) + u"\\kvo\\update\\update.ini"),
      autorun(std::u16string(installRoot) + u"\\2577\\autorun.exe") {}

bool MainProgramFiles::UpdateOffered() const {
  return FileFound(update) && (!FileFound(program) || FileFound(updateList));
}

bool MainProgramFiles::AutorunMissing() const { return !FileFound(autorun); }

bool FileFound(const std::u16string& path) { return StampOf(path).has_value(); }

bool CopyCanBeMade(const std::u16string& source, const std::u16string& destination) {
  if (!FileFound(source)) return false;
  const auto slash = destination.rfind(u'\\');
  // A destination with no folder part, such as "\a.exe", lies in the root, which has no folder to
  // look up.
  if (slash == std::u16string::npos || slash == 0) return true;
  const DWORD folder = GetFileAttributesW(destination.substr(0, slash).c_str());
  return folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FileStamp> StampOf(const std::u16string& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return FileStamp{found.nFileSizeLow, found.ftLastWriteTime};
}

bool SameFileContent(const std::u16string& a, const std::u16string& b) {
  // Different sizes settle the answer without reading; otherwise both files are held in memory at
  // once.
  const auto sizeA = FileSize(a), sizeB = FileSize(b);
  if (!sizeA || !sizeB || *sizeA != *sizeB) return false;
  const auto bytesA = ReadWhole(a, *sizeA);
  if (!bytesA) return false;
  const auto bytesB = ReadWhole(b, *sizeB);
  return bytesB && *bytesA == *bytesB;
}
