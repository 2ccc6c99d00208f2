// The registry functions as the programs call them.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/text.h"
#include "ce/registry.h"
#include "kernel/kernel.h"
#include "registry/registry.h"

using kp::registry::Key;
using kp::registry::Registry;
using kp::registry::Value;

namespace {

// The longest value name the device takes.
constexpr std::size_t kMaxValueName = 16383;

// Looks the registry up through the current kernel on each call, so these functions hold no state
// of their own.
Registry& registry() { return kp::kernel::current_kernel().service<Registry>(); }

// Splits the 64-bit tick count into two halves: 0x100000002 gives low 2 and high 1. A null pointer
// means the caller does not want the time.
void put_filetime(PFILETIME ft, std::uint64_t ticks) {
  if (!ft) return;
  ft->dwLowDateTime = static_cast<DWORD>(ticks);
  ft->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// Copies a name into a caller's buffer of *capacity characters (terminator
// included); on success *capacity becomes the length without it.
LONG put_name(std::u16string_view name, LPWSTR buffer, LPDWORD capacity) {
  // The terminator needs room too: a name of 4 characters fits a capacity of 5 but not 4. On
  // failure neither the buffer nor *capacity is changed.
  if (name.size() + 1 > *capacity) return ERROR_MORE_DATA;
  kp::text::copy_to(buffer, *capacity, name);
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data: a null buffer asks only for the size; a short one
// gets ERROR_MORE_DATA and the size needed.
LONG put_data(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  // The type is set before any size check, so a caller whose buffer is too short still learns it.
  if (type) *type = v.type;
  const auto needed = static_cast<DWORD>(v.data.size());
  // Without a size there is no bound to copy within, so only the type is reported. The callers
  // refuse a data buffer without a size beforehand.
  if (!size) return ERROR_SUCCESS;
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // Skips the copy for empty data, whose vector may have a null data pointer. The size is still
  // reported, as 0.
  if (data && needed) std::memcpy(data, v.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace

// Resolves the parent handle, walks the path in creating mode and opens a handle on the key it
// reaches. The result is set to null before the remaining checks, so a later failure leaves no
// stale handle with the caller.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  Registry& reg = registry();
  std::shared_ptr<Key> parent, key;
  if (LONG r = reg.resolve(hKey, parent); r != ERROR_SUCCESS) return r;
  bool created = false;
  // The walk reports through created whether the key is new, which is the only source for the
  // disposition below.
  if (LONG r = reg.walk(parent, kp::text::view(lpSubKey), true, key, &created); r != ERROR_SUCCESS) return r;
  *phkResult = reg.open_handle(std::move(key));
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Takes the same path as RegCreateKeyExW, but walks with creation off, so the walk's error for a
// path it cannot follow goes back to the caller.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Registry& reg = registry();
  std::shared_ptr<Key> parent, key;
  if (LONG r = reg.resolve(hKey, parent); r != ERROR_SUCCESS) return r;
  if (LONG r = reg.walk(parent, kp::text::view(lpSubKey), false, key); r != ERROR_SUCCESS) return r;
  *phkResult = reg.open_handle(std::move(key));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) { return registry().close_handle(hKey); }

LONG RegFlushKey(HKEY hKey) {
  Registry& reg = registry();
  std::shared_ptr<Key> key;
  // Resolving first gives a bad handle its own error before any flush is requested.
  if (LONG r = reg.resolve(hKey, key); r != ERROR_SUCCESS) return r;
  return reg.flush_requested(hKey);
}

// The path is taken relative to hKey. A null one is refused up front, before the handle is even
// looked at.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  Registry& reg = registry();
  std::shared_ptr<Key> key;
  if (LONG r = reg.resolve(hKey, key); r != ERROR_SUCCESS) return r;
  return reg.delete_sub_key(*key, kp::text::view(lpSubKey));
}

// Serves three uses: with neither data nor size it tests that the value exists and gives its type,
// with a size alone it gives the length in bytes, and with both it copies.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> key;
  if (LONG r = registry().resolve(hKey, key); r != ERROR_SUCCESS) return r;
  // v points into the key, and the shared_ptr held here keeps that key alive until the copy is
  // done.
  const Value* v = key->value(kp::text::view(lpValueName));
  if (!v) return ERROR_FILE_NOT_FOUND;
  return put_data(*v, lpType, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (cbData && !lpData) return ERROR_INVALID_PARAMETER;
  const auto name = kp::text::view(lpValueName);
  // A name of exactly 16383 characters still passes. The check comes before the handle is
  // resolved, so an overlong name gives this error even with a bad handle.
  if (name.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
  Registry& reg = registry();
  std::shared_ptr<Key> key;
  if (LONG r = reg.resolve(hKey, key); r != ERROR_SUCCESS) return r;
  // The bytes are copied as they come, with no check against dwType. With cbData 0 the range is
  // empty, also for a null lpData, and the value is stored without data.
  Value v{std::u16string(name), dwType, std::vector<BYTE>(lpData, lpData + cbData)};
  return reg.set_value(*key, std::move(v));
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  Registry& reg = registry();
  std::shared_ptr<Key> key;
  if (LONG r = reg.resolve(hKey, key); r != ERROR_SUCCESS) return r;
  return reg.delete_value(*key, kp::text::view(lpValueName));
}

// Returns one child by its position in the key's container. A caller counts up from 0 until
// ERROR_NO_MORE_ITEMS; adding or deleting keys in between can shift the positions, so an entry may
// be skipped or seen twice.
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> key;
  if (LONG r = registry().resolve(hKey, key); r != ERROR_SUCCESS) return r;
  const auto& children = key->children();
  if (dwIndex >= children.size()) return ERROR_NO_MORE_ITEMS;
  // The bounds check above has to come first, as stepping past the end of the container is
  // undefined.
  const Key& child = *std::next(children.begin(), dwIndex)->second;
  if (LONG r = put_name(child.name(), lpName, lpcchName); r != ERROR_SUCCESS) return r;
  // Keys carry no class.
  if (lpClass && lpcchClass) {
    // Even the empty class needs room for its terminator, so a capacity of 0 gives
    // ERROR_MORE_DATA, by which time the child's name has already been written.
    if (LONG r = put_name(u"", lpClass, lpcchClass); r != ERROR_SUCCESS) return r;
  } else if (lpcchClass) {
    *lpcchClass = 0;
  }
  put_filetime(lpftLastWriteTime, child.written_ticks);
  return ERROR_SUCCESS;
}

// Returns one value by its index, first the name and then type and data, under the same size rules
// as RegQueryValueExW.
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> key;
  if (LONG r = registry().resolve(hKey, key); r != ERROR_SUCCESS) return r;
  const auto& values = key->values();
  if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = values[dwIndex];
  // Success here overwrites the name capacity with the length, even if the data then turns out not
  // to fit. For a value named Path, a capacity of 16 becomes 4, so a caller that retries with a
  // larger data buffer must set it again, as 4 is too small for the name and its terminator.
  if (LONG r = put_name(v.name, lpValueName, lpcchValueName); r != ERROR_SUCCESS) return r;
  return put_data(v, lpType, lpData, lpcbData);
}

// Gathers counts and maximum lengths in one pass over the children and one over the values. Each
// output is optional, so a caller asks for just what it needs.
LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcchMaxSubKeyLen, LPDWORD lpcchMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcchMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      PFILETIME lpftLastWriteTime) {
  // Stricter than RegEnumKeyExW, which ignores a class buffer that comes without a capacity.
  if (lpClass && !lpcchClass) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> key;
  if (LONG r = registry().resolve(hKey, key); r != ERROR_SUCCESS) return r;
  if (lpClass) {
    if (LONG r = put_name(u"", lpClass, lpcchClass); r != ERROR_SUCCESS) return r;
  } else if (lpcchClass) {
    *lpcchClass = 0;
  }
  // These stay 0 for a key without children or values. Name lengths are in characters without the
  // terminator, so a caller adds one to size a buffer for the enumeration; the data length is in
  // bytes.
  std::size_t max_sub = 0, max_name = 0, max_data = 0;
  for (const auto& [folded, child] : key->children()) max_sub = std::max(max_sub, child->name().size());
  for (const Value& v : key->values()) {
    max_name = std::max(max_name, v.name.size());
    max_data = std::max(max_data, v.data.size());
  }
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(key->children().size());
  if (lpcchMaxSubKeyLen) *lpcchMaxSubKeyLen = static_cast<DWORD>(max_sub);
  if (lpcchMaxClassLen) *lpcchMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(key->values().size());
  if (lpcchMaxValueNameLen) *lpcchMaxValueNameLen = static_cast<DWORD>(max_name);
  if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(max_data);
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  put_filetime(lpftLastWriteTime, key->written_ticks);
  return ERROR_SUCCESS;
}
