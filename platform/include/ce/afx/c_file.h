// File operations that throw: CFile::Remove and CFile::Rename report a
// failure with a CFileException that carries the cause, the system's error
// and the file's name. Exceptions are thrown by value and caught by
// reference (catch (const CFileException& e)).
#pragma once

#include <exception>

#include "ce/afx/c_string.h"
#include "ce/storage.h"

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return "framework exception"; }
};

class CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };
  CFileException(int cause = none, LONG os_error = -1, LPCWSTR file_name = nullptr)
      : m_cause(cause), m_lOsError(os_error), m_strFileName(file_name ? file_name : u"") {}
  const char* what() const noexcept override { return "file operation failed"; }

  // The cause for a system error code.
  static int OsErrorToException(LONG os_error);
  [[noreturn]] static void ThrowOsError(LONG os_error, LPCWSTR file_name = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CFile {
 public:
  static void Remove(LPCWSTR file_name);
  static void Rename(LPCWSTR old_name, LPCWSTR new_name);
};
