/*
 * Builds an update's paths once from the installation root, and turns two file system calls into
 * plain yes-or-no answers.
 */
#include "supervision/update_files.h"

#include "ce/afx/c_file.h"
#include "ce/crt.h"
#include "ce/storage.h"

// staging has to stay declared before the four paths built from it: members are initialised in
// declaration order, not in the order written here.
UpdateFiles::UpdateFiles(std::u16string_view installRoot)
    : staging(std::u16string(installRoot) + u"\\kvo\\update\\"),
      list(staging + u"update.ini"),
      signature(staging + u"update.sig"),
      stagedBar(staging + u"Taskrail.exe"),
      stagedShell(staging + u"Kestrum.exe"),
      runMarker(std::u16string(installRoot) + u"\\kvo\\update.run"),
      bootMarker(std::u16string(installRoot) + u"\\kvo\\update.bot"),
      installedList(std::u16string(installRoot) + u"\\kvo\\update.end") {}

bool FolderExists(std::u16string_view folder) {
  std::u16string path(folder);
  // "\Temp\" names the folder \Temp; "\" stays the top folder.
  if (path.size() > 1 && path.back() == u'\\') path.pop_back();
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // The invalid value has every bit set, the directory bit included, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFileQuietly(const std::u16string& path) {
  try {
    CFile::Remove(path.c_str());
    return true;
  } catch (const CFileException&) {
    return false;
  }
}
