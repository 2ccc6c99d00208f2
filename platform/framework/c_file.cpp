/*
 * Turns failed Win32 file calls into thrown CFileException objects. Remove and Rename read
 * GetLastError straight after the failure and pass it to ThrowOsError, which maps it to a cause
 * through OsErrorToException. The exception carries the raw code as well, so callers can still
 * tell apart errors that share one cause.
 */
#include "ce/afx/c_file.h"

#include "ce/kernel.h"

int CFileException::OsErrorToException(LONG os_error) {
  switch (os_error) {
    case NO_ERROR:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    // An existing target counts as denied access: a Rename that fails with ERROR_ALREADY_EXISTS
    // throws accessDenied.
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_DIR_NOT_EMPTY:
      return removeCurrentDir;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    case ERROR_WRITE_FAULT:
    case ERROR_NOT_READY:
      return hardIO;
    default:
      return genericException;
  }
}

void CFileException::ThrowOsError(LONG os_error, LPCWSTR file_name) {
  throw CFileException(OsErrorToException(os_error), os_error, file_name);
}

void CFile::Remove(LPCWSTR file_name) {
  if (!DeleteFileW(file_name)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), file_name);
}

void CFile::Rename(LPCWSTR old_name, LPCWSTR new_name) {
  if (!MoveFileW(old_name, new_name)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), old_name);
}
