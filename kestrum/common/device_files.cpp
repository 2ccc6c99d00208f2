/*
 * Reads a file through the C runtime in pieces of up to 4096 bytes, and lists a folder with the
 * Win32 find functions, leaving out subfolders.
 */
#include "common/device_files.h"

#include "ce/crt.h"
#include "ce/storage.h"

std::optional<std::string> ReadFileBytes(const std::u16string& path) {
  FILE* file = _wfopen(path.c_str(), u"rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char piece[4096];
  std::size_t got = 0;
  while ((got = fread(piece, 1, sizeof piece, file)) > 0) bytes.append(piece, got);
  // fread returns 0 at the end of the file and on an error alike, so ferror is asked before a
  // partial text can pass for the whole.
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

std::vector<std::u16string> FileNamesIn(std::u16string_view folder, std::u16string_view pattern) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  const std::u16string search = std::u16string(folder) + std::u16string(pattern);
  HANDLE handle = FindFirstFileW(search.c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(handle, &found));
  FindClose(handle);
  return names;
}
