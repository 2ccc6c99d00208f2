/*
 * Judges from files on disk alone whether an installed update is over, and deletes what would
 * start it again. The list copy made by RecordInstalledUpdate is what UpdateAlreadyInstalled and
 * InstalledUpdateCleanedUp later look at, so these answers outlast a reset. The removals build on
 * one another, from the two reset markers up to the whole staging folder.
 */
#include "supervision/update_end.h"

#include "ce/storage.h"

namespace {

void DeleteIfPresent(const std::u16string& path) {
  if (FileExists(path)) DeleteFileQuietly(path);
}

}  // namespace

void RecordInstalledUpdate(const UpdateFiles& files) {
  // FALSE lets this copy replace the one an earlier update left.
  CopyFileW(files.list.c_str(), files.installedList.c_str(), FALSE);
}

bool UpdateAlreadyInstalled(const UpdateFiles& files) {
  if (!FileExists(files.installedList)) return false;
  const auto installed = ReadFileBytes(files.installedList);
  const auto waiting = ReadFileBytes(files.list);
  // A list that could not be read counts as not yet installed.
  return installed && waiting && *installed == *waiting;
}

bool InstalledUpdateCleanedUp(const UpdateFiles& files) {
  return FileExists(files.installedList) && !FileExists(files.list);
}

void ForgetInstalledUpdate(const UpdateFiles& files) { DeleteIfPresent(files.installedList); }

bool ProgramWaitsInStaging(const UpdateFiles& files) {
  return FileExists(files.stagedBar) || FileExists(files.stagedShell);
}

void EndInstalledUpdate(const UpdateFiles& files) {
  DeleteIfPresent(files.list);
  DeleteIfPresent(files.signature);
  ClearEndedUpdateMarkers(files);
}

void ClearResetMarkers(const UpdateFiles& files) {
  DeleteIfPresent(files.runMarker);
  DeleteIfPresent(files.bootMarker);
}

void ClearEndedUpdateMarkers(const UpdateFiles& files) {
  ClearResetMarkers(files);
  DeleteIfPresent(files.installedList);
}

void RemoveRefusedUpdate(const UpdateFiles& files) {
  for (const std::u16string& name : FileNamesIn(files.staging)) DeleteFileQuietly(files.staging + name);
  ClearEndedUpdateMarkers(files);
}
