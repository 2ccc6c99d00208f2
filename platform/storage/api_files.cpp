// Files and folders as the programs call them.
#include <memory>
#include <vector>

#include "base/text.h"
#include "ce/storage.h"
#include "kernel/kernel.h"
#include "storage/file_object.h"
#include "storage/find_object.h"
#include "storage/storage.h"

using kp::kernel::current_kernel;
using kp::kernel::set_last_error;
using kp::storage::FileObject;
using kp::storage::FileSystem;
using kp::storage::FindObject;
using kp::storage::Storage;
namespace text = kp::text;

namespace {

constexpr DWORD kNegativeSeek = 131;  // ERROR_NEGATIVE_SEEK

Storage& storage() { return current_kernel().service<Storage>(); }

// Handles made while no process is current get owner 0.
std::uint32_t owner_pid() {
  auto* p = kp::kernel::current_process();
  return p ? p->id() : 0;
}

// Turns a storage error code into the BOOL convention. Zero means success and leaves the last
// error as it was, so a function that promises a cleared last error has to set it itself.
BOOL result(DWORD error) {
  if (error) {
    set_last_error(error);
    return FALSE;
  }
  return TRUE;
}

// Sets the last error itself, so callers just return their own failure value. The shared pointer
// keeps the file object alive for the whole call, even if the handle is removed meanwhile.
std::shared_ptr<FileObject> file_of(HANDLE h) {
  auto f = current_kernel().handles().get_as<FileObject>(h);
  if (!f) set_last_error(ERROR_INVALID_HANDLE);
  return f;
}

// A transfer on a file whose card went away.
BOOL dead_file() { return result(ERROR_DEVICE_NOT_AVAILABLE); }

}  // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, WIN32_FIND_DATAW* lpFindFileData) {
  if (!lpFindFileData) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<WIN32_FIND_DATAW> found;
  // The search runs to its end here. The first match goes to the caller and the rest move into the
  // FindObject, from which FindNextFileW serves them. front() below needs at least one entry, so
  // find has to report an empty match as an error.
  if (DWORD e = storage().files().find(text::view(lpFileName), found)) {
    set_last_error(e);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = found.front();
  found.erase(found.begin());
  return current_kernel().handles().insert(std::make_shared<FindObject>(std::move(found)), owner_pid());
}

BOOL FindNextFileW(HANDLE hFindFile, WIN32_FIND_DATAW* lpFindFileData) {
  auto find = current_kernel().handles().get_as<FindObject>(hFindFile);
  // The handle is judged first: a bad handle with a null buffer reports ERROR_INVALID_HANDLE.
  if (!find || !lpFindFileData) return result(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  if (!find->next(*lpFindFileData)) return result(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  auto& handles = current_kernel().handles();
  // The type check makes this refuse a handle of another kind, such as an open file, before
  // anything is removed from the table.
  if (!handles.get_as<FindObject>(hFindFile)) return result(ERROR_INVALID_HANDLE);
  handles.remove(hFindFile);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, SECURITY_ATTRIBUTES*) {
  return result(storage().files().create_directory(text::view(lpPathName)));
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) { return result(storage().files().remove_directory(text::view(lpPathName))); }

BOOL DeleteFileW(LPCWSTR lpFileName) { return result(storage().files().delete_file(text::view(lpFileName))); }

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  return result(storage().files().move(text::view(lpExistingFileName), text::view(lpNewFileName)));
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  return result(
      storage().files().copy(text::view(lpExistingFileName), text::view(lpNewFileName), bFailIfExists != FALSE));
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  DWORD attributes = 0;
  if (DWORD e = storage().files().get_attributes(text::view(lpFileName), attributes)) {
    set_last_error(e);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  return result(storage().files().set_attributes(text::view(lpFileName), dwFileAttributes));
}

// Maps the Win32 disposition, opens the file through the file system and wraps it in a handle. The
// share mode, security attributes and template handle have no effect.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, SECURITY_ATTRIBUTES*, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE) {
  using D = FileSystem::Disposition;
  D disposition;
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      disposition = D::CreateNew;
      break;
    case CREATE_ALWAYS:
      disposition = D::CreateAlways;
      break;
    case OPEN_EXISTING:
      disposition = D::OpenExisting;
      break;
    case OPEN_ALWAYS:
      disposition = D::OpenAlways;
      break;
    case TRUNCATE_EXISTING:
      disposition = D::TruncateExisting;
      break;
    default:
      set_last_error(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // Truncating needs write access, so the mismatch is refused before the file system is touched.
  if (disposition == D::TruncateExisting && !(dwDesiredAccess & GENERIC_WRITE)) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto& files = storage().files();
  const auto path = text::view(lpFileName);
  DWORD before = 0;
  // Has to be asked before open, which may create the file. The answer decides below whether the
  // attributes apply and which last error is reported.
  const bool existed = files.get_attributes(path, before) == ERROR_SUCCESS;
  kp::storage::OpenFile::Mode mode;
  mode.read = (dwDesiredAccess & GENERIC_READ) != 0;
  mode.write = (dwDesiredAccess & GENERIC_WRITE) != 0;
  std::unique_ptr<kp::storage::OpenFile> file;
  if (DWORD e = files.open(path, mode, disposition, file)) {
    set_last_error(e);
    return INVALID_HANDLE_VALUE;
  }
  constexpr DWORD kGiven =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
  // The attributes apply to a new file alone; an existing one keeps its own. FILE_ATTRIBUTE_HIDDEN
  // (0x2) is stored together with the archive bit (0x20) as 0x22, while FILE_ATTRIBUTE_NORMAL is
  // outside the mask and changes nothing.
  if (!existed && (dwFlagsAndAttributes & kGiven))
    files.set_attributes(file->device_path(), FILE_ATTRIBUTE_ARCHIVE | (dwFlagsAndAttributes & kGiven));
  // The last error carries news on success too: a caller of CREATE_ALWAYS or OPEN_ALWAYS learns
  // from it whether the file was there before. In the other cases it is cleared, so no stale code
  // is mistaken for that answer.
  set_last_error(existed && (disposition == D::CreateAlways || disposition == D::OpenAlways) ? ERROR_ALREADY_EXISTS
                                                                                             : ERROR_SUCCESS);
  return current_kernel().handles().insert(std::make_shared<FileObject>(std::move(file)), owner_pid());
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
  auto f = file_of(hFile);
  // Zeroed ahead of the checks, so a call refused by them does not leave an old count with the
  // caller.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (!f) return FALSE;
  if (!f->file->alive()) return dead_file();
  if (!f->file->mode().read) return result(ERROR_ACCESS_DENIED);
  if (!lpBuffer && nNumberOfBytesToRead) return result(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  auto* out = static_cast<char*>(lpBuffer);
  // One read_at may deliver less than asked, so the loop goes on until the request is filled or
  // the file ends. With 10 bytes in the file, the pointer at 6 and 8 requested, it returns 4 and
  // leaves the pointer at 10. Reading at the end succeeds with a count of 0.
  while (total < nNumberOfBytesToRead) {
    const ssize_t n = f->file->read_at(f->pointer, out + total, nNumberOfBytesToRead - total);
    if (n < 0) return result(ERROR_INVALID_DATA);
    if (n == 0) break;
    total += static_cast<DWORD>(n);
    f->pointer += static_cast<std::uint64_t>(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED) {
  auto f = file_of(hFile);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  if (!f) return FALSE;
  if (!f->file->alive()) return dead_file();
  if (!f->file->mode().write) return result(ERROR_ACCESS_DENIED);
  if (!lpBuffer && nNumberOfBytesToWrite) return result(ERROR_INVALID_PARAMETER);
  // A write counts as a whole: the pointer and the reported count move on only after write_at
  // succeeds.
  if (!f->file->write_at(f->pointer, lpBuffer, nNumberOfBytesToWrite)) return result(ERROR_WRITE_FAULT);
  f->pointer += nNumberOfBytesToWrite;
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = nNumberOfBytesToWrite;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto f = file_of(hFile);
  if (!f) return INVALID_FILE_SIZE;
  auto size = f->file->size();
  if (!size) {
    set_last_error(ERROR_DEVICE_NOT_AVAILABLE);
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(*size >> 32);
  // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so callers tell a real size from a failure
  // by the cleared last error. A size of 5 GiB comes back as high 1 and low 0x40000000.
  set_last_error(ERROR_SUCCESS);
  return static_cast<DWORD>(*size);
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto f = file_of(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit value, and the low half must be taken
  // as unsigned or its sign would overwrite the high half: high -1 with low -10 gives -10. Without
  // a high part the low value is signed by itself.
  const std::int64_t distance =
      lpDistanceToMoveHigh
          ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                      static_cast<DWORD>(lDistanceToMove))
          : static_cast<std::int64_t>(lDistanceToMove);
  std::int64_t base = 0;
  if (dwMoveMethod == FILE_CURRENT) {
    base = static_cast<std::int64_t>(f->pointer);
  } else if (dwMoveMethod == FILE_END) {
    auto size = f->file->size();
    if (!size) {
      set_last_error(ERROR_DEVICE_NOT_AVAILABLE);
      return INVALID_SET_FILE_POINTER;
    }
    base = static_cast<std::int64_t>(*size);
  } else if (dwMoveMethod != FILE_BEGIN) {
    set_last_error(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const std::int64_t target = base + distance;
  // The pointer is still unchanged here, so a refused seek has no effect: from position 4, a move
  // of -10 gives -6 and fails. A target past the end of the file is accepted.
  if (target < 0) {
    set_last_error(kNegativeSeek);
    return INVALID_SET_FILE_POINTER;
  }
  f->pointer = static_cast<std::uint64_t>(target);
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(f->pointer >> 32);
  // As with GetFileSize, the low half of a valid position can equal the failure value, and the
  // cleared last error tells them apart.
  set_last_error(ERROR_SUCCESS);
  return static_cast<DWORD>(f->pointer);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  if (!f->file->alive()) return dead_file();
  // The new end is the file pointer, so callers place it with SetFilePointer first. A failure on a
  // file that is still alive is reported as denied access.
  return f->file->truncate(f->pointer) ? TRUE : result(ERROR_ACCESS_DENIED);
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  return f->file->sync() ? TRUE : dead_file();
}

BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  if (!f->file->alive()) return dead_file();
  // The times come from looking up the path again, not from the open file. A failed lookup returns
  // before any output is written, and the caller may pass null for times it does not want.
  WIN32_FIND_DATAW d;
  if (DWORD e = storage().files().describe(f->file->device_path(), d)) return result(e);
  if (lpCreationTime) *lpCreationTime = d.ftCreationTime;
  if (lpLastAccessTime) *lpLastAccessTime = d.ftLastAccessTime;
  if (lpLastWriteTime) *lpLastWriteTime = d.ftLastWriteTime;
  return TRUE;
}
