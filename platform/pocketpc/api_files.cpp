// SHGetFileInfo, SHLoadImageFile and the shortcut files.
#include <string>

#include "base/codepage.h"
#include "base/text.h"
#include "ce/aygshell.h"
#include "ce/storage.h"
#include "gdi/gdi.h"
#include "gdi/icon.h"
#include "kernel/kernel.h"
#include "pocketpc/shell_services.h"
#include "pocketpc/shortcut.h"
#include "pocketpc/text_file.h"
#include "storage/storage.h"

using kp::pocketpc::ShellServices;

namespace {

ShellServices* services() {
  auto* k = kp::kernel::current_kernel_or_null();
  return k ? k->find_service<ShellServices>() : nullptr;
}

void fail(DWORD error) { kp::kernel::set_last_error(error); }

// A small file read whole through the caller's own file handle.
std::optional<std::string> read_small_file(LPCWSTR path) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[512];
  DWORD got = 0;
  // The size is tested before each read, so 128 full reads of 512 bytes reach the 64 KB limit and
  // end the loop. A longer file is cut there, not refused.
  while (bytes.size() < 64 * 1024 && ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(h);
  return bytes;
}

}  // namespace

DWORD_PTR SHGetFileInfo(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFO* psfi, UINT cbFileInfo, UINT uFlags) {
  ShellServices* s = services();
  // The size matters only when a structure is passed; a caller that wants just the image list may
  // pass none.
  if (!s || !pszPath || (psfi && cbFileInfo != SHFILEINFO_DEVICE_SIZE && cbFileInfo != sizeof(SHFILEINFO))) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool wants_fields = uFlags & (SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME);
  if (wants_fields && !psfi) {
    fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = 0;
  auto info = s->icons().describe(kp::text::view(pszPath), dwFileAttributes, (uFlags & SHGFI_USEFILEATTRIBUTES) != 0,
                                  error);
  if (!info) {
    fail(error);
    return 0;
  }
  const bool small = (uFlags & SHGFI_SMALLICON) != 0;
  if (psfi) {
    psfi->iIcon = info->index;
    psfi->dwAttributes = 0;
    if (uFlags & SHGFI_ICON) {
      // The icon is registered with GDI to get a handle. When there is none, hIcon is null and the
      // call still succeeds.
      auto icon = s->icons().icon(info->index, small ? 16 : 32);
      psfi->hIcon = icon ? static_cast<HICON>(s->gdi().add(std::move(icon))) : nullptr;
    }
    if (uFlags & SHGFI_DISPLAYNAME) kp::text::copy_to(psfi->szDisplayName, MAX_PATH, info->display_name);
    if (uFlags & SHGFI_TYPENAME) kp::text::copy_to(psfi->szTypeName, 80, info->type_name);
  }
  if (uFlags & SHGFI_SYSICONINDEX) {
    // Without an image list the index still stands; the answer is then
    // only a success.
    if (HIMAGELIST list = s->image_list(small)) return reinterpret_cast<DWORD_PTR>(list);
  }
  return 1;
}

HBITMAP SHLoadImageFile(LPCWSTR pszFileName) {
  ShellServices* s = services();
  if (!s || !pszFileName || !s->storage()) {
    fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD attributes = 0;
  const auto path = kp::text::view(pszFileName);
  // A missing file and a folder give the same error.
  if (s->storage()->files().get_attributes(path, attributes) != ERROR_SUCCESS ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    fail(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // load_png() takes a path on the host, so the device path is translated first. A path without a
  // host file and a picture that does not load both end as ERROR_BAD_FORMAT.
  auto host = s->storage()->host_path(path);
  HBITMAP bitmap = host ? s->gdi().load_png(*host) : nullptr;
  if (!bitmap) fail(ERROR_BAD_FORMAT);
  return bitmap;
}

BOOL SHCreateShortcut(LPWSTR szShortcut, LPWSTR szTarget) {
  if (!szShortcut || !szTarget || !*szTarget) {
    fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A quoted target may carry arguments after it; an unquoted one is a path
  // that may hold blanks.
  const auto target = kp::pocketpc::trim(kp::text::view(szTarget));
  std::optional<kp::pocketpc::Shortcut> parsed;
  // Thus "\Windows\a.exe" -x in quotes is split into program and arguments, while an unquoted \My
  // Documents\a.exe stays one path.
  if (!target.empty() && target.front() == u'"') {
    parsed = kp::pocketpc::split_target(target);
  } else if (!target.empty()) {
    parsed = kp::pocketpc::Shortcut{std::u16string(target), {}};
  }
  if (!parsed) {
    fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string bytes = kp::text::to_codepage(parsed->format());
  // CREATE_NEW refuses an existing file, so the delete below can only remove a file made by this
  // call. On failure the last error is the one CreateFileW set.
  HANDLE h = CreateFileW(szShortcut, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  // A short write counts as a failure too, so no partial shortcut is reported as made.
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  // The file was opened without sharing, so it must be closed before it can be deleted.
  CloseHandle(h);
  if (!ok) DeleteFileW(szShortcut);
  return ok;
}

BOOL SHGetShortcutTarget(LPCWSTR szShortcut, LPWSTR szTarget, int cbMax) {
  if (!szShortcut || !szTarget || cbMax <= 0) {
    fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Emptied first, so later failures leave the caller an empty string instead of old contents.
  szTarget[0] = 0;
  auto bytes = read_small_file(szShortcut);
  // The last error from CreateFileW is left for the caller.
  if (!bytes) return FALSE;
  auto shortcut = kp::pocketpc::Shortcut::parse(kp::pocketpc::decode_text_file(*bytes));
  if (!shortcut) {
    fail(ERROR_BAD_FORMAT);
    return FALSE;
  }
  std::u16string command = shortcut->format();
  // Drops everything through the first '#': "6#\a.exe" becomes "\a.exe". Without a '#', npos + 1
  // wraps to 0 and nothing is removed.
  command.erase(0, command.find(u'#') + 1);
  // cbMax is compared in UTF-16 units, not bytes, and equality fails because the terminator needs
  // a place: a command of 10 units needs a cbMax of 11.
  if (command.size() >= static_cast<std::size_t>(cbMax)) {
    fail(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  kp::text::copy_to(szTarget, static_cast<std::size_t>(cbMax), command);
  return TRUE;
}
