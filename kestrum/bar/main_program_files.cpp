#include "bar/main_program_files.h"

#include <optional>
#include <vector>

#include "ce/crt.h"
#include "ce/storage.h"

namespace {

std::optional<DWORD> FileSize(const std::u16string& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return found.nFileSizeLow;
}

std::optional<std::vector<char>> ReadWhole(const std::u16string& path, DWORD size) {
  FILE* file = _wfopen(path.c_str(), u"rb");
  if (!file) return std::nullopt;
  std::vector<char> bytes(size);
  const std::size_t read = size ? fread(bytes.data(), 1, size, file) : 0;
  fclose(file);
  if (read != size) return std::nullopt;
  return bytes;
}

}  // namespace

MainProgramFiles::MainProgramFiles(std::u16string_view installRoot)
    : program(std::u16string(installRoot) + u"\\kvo\\Kestrum.exe"),
      update(std::u16string(installRoot) + u"\\kvo\\update\\Kestrum.exe"),
      updateList(std::u16string(installRoot) + u"\\kvo\\update\\update.ini"),
      autorun(std::u16string(installRoot) + u"\\2577\\autorun.exe") {}

bool MainProgramFiles::UpdateReady() const {
  if (!FileFound(update)) return false;
  if (!FileFound(program)) return true;
  return FileFound(updateList) && !SameFileContent(update, program);
}

bool MainProgramFiles::AutorunMissing() const { return !FileFound(autorun); }

bool FileFound(const std::u16string& path) { return FileSize(path).has_value(); }

bool SameFileContent(const std::u16string& a, const std::u16string& b) {
  const auto sizeA = FileSize(a), sizeB = FileSize(b);
  if (!sizeA || !sizeB || *sizeA != *sizeB) return false;
  const auto bytesA = ReadWhole(a, *sizeA);
  if (!bytesA) return false;
  const auto bytesB = ReadWhole(b, *sizeB);
  return bytesB && *bytesA == *bytesB;
}
