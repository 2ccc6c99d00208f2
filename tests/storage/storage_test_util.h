// What the storage tests share: running one call on the device and reading
// its result and last error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "ce/crt.h"
#include "ce/storage.h"
#include "support/storage_fixture.h"

namespace storage_test {

struct Outcome {
  BOOL ok = FALSE;
  DWORD error = 0;
};

class StorageTest : public ktest::StorageFixture {
 protected:
  // Runs `op` in a device process with a sentinel last error first.
  Outcome run(const std::function<BOOL()>& op) {
    Outcome o;
    on_device([&] {
      SetLastError(0xBADC0DE);
      o.ok = op();
      o.error = GetLastError();
    });
    return o;
  }
  void put(const std::u16string& path, const std::string& bytes) {
    outside([&] { ASSERT_EQ(storage().write_file(path, bytes), 0u) << kp::text::to_utf8(path); });
  }
  void mkdirs(const std::u16string& path) {
    outside([&] { ASSERT_EQ(storage().make_directories(path), 0u) << kp::text::to_utf8(path); });
  }
  std::optional<std::string> get(const std::u16string& path) {
    std::optional<std::string> out;
    outside([&] { out = storage().read_file(path); });
    return out;
  }
  // Names a search finds, in order; empty with the error when it fails.
  std::vector<std::u16string> names(const std::u16string& pattern, DWORD* error = nullptr) {
    std::vector<std::u16string> out;
    on_device([&] {
      WIN32_FIND_DATAW d;
      HANDLE h = FindFirstFileW(pattern.c_str(), &d);
      if (h == INVALID_HANDLE_VALUE) {
        if (error) *error = GetLastError();
        return;
      }
      do out.push_back(d.cFileName);
      while (FindNextFileW(h, &d));
      if (error) *error = GetLastError();
      FindClose(h);
    });
    return out;
  }
  DWORD attributes(const std::u16string& path) {
    DWORD a = 0;
    on_device([&] { a = GetFileAttributesW(path.c_str()); });
    return a;
  }
  // Writes a file from the device through the C runtime.
  void device_write(const std::u16string& path, const std::string& bytes, const char16_t* mode = u"w+b") {
    on_device([&] {
      FILE* f = _wfopen(path.c_str(), mode);
      ASSERT_NE(f, nullptr) << kp::text::to_utf8(path);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    });
  }
};

inline std::string u8(std::u16string_view s) { return kp::text::to_utf8(s); }

}  // namespace storage_test
