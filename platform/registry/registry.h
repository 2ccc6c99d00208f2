// The device registry: four root keys, kept in one file of the device image.
// Every change is written through to the file at once (atomically), so the
// registry survives soft resets, emulator restarts and a kill at any moment;
// a hard reset restores the ROM's defaults.
//
// Like all device state it is touched only by the baton holder: API calls on
// device threads, everything else inside kernel.with_baton.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ce/registry.h"
#include "registry/key.h"
#include "registry/registry_file.h"

namespace kp::kernel {
class Kernel;
}

namespace kp::registry {

class Registry {
 public:
  // Loads `file`, or starts from the ROM defaults when there is none yet.
  // Throws RegistryFile::Error when the file exists but cannot be read.
  Registry(kernel::Kernel& kernel, std::filesystem::path file);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // --- Keys behind HKEYs, for the API functions ---
  // The key a predefined HKEY or an open handle stands for.
  LONG resolve(HKEY hkey, std::shared_ptr<Key>& out) const;
  // Follows `sub` below `from`; with `create`, missing keys are made.
  LONG walk(const std::shared_ptr<Key>& from, std::u16string_view sub, bool create, std::shared_ptr<Key>& out,
            bool* created = nullptr);
  // A new handle owned by the calling process (or by nobody, from outside).
  HKEY open_handle(std::shared_ptr<Key> key);
  LONG close_handle(HKEY hkey);
  LONG set_value(Key& key, Value v);
  LONG delete_value(Key& key, std::u16string_view name);
  // Removes the sub-key and everything below it.
  LONG delete_sub_key(Key& key, std::u16string_view sub);
  // Writes the file when a change has not reached it (after a failed write).
  LONG flush();
  // RegFlushKey: notes the key as named by the caller, then flushes.
  LONG flush_requested(HKEY named);

  // --- By path, for the emulator's console, tests and other rooms ---
  // Key paths are written "HKLM\Comm" or "HKEY_LOCAL_MACHINE\Comm".
  std::optional<std::vector<Value>> values(std::u16string_view key_path) const;  // null: no such key
  std::optional<std::vector<std::u16string>> sub_keys(std::u16string_view key_path) const;
  std::optional<Value> value(std::u16string_view key_path, std::u16string_view name) const;
  // A DWORD value stored with four bytes; a string value stored as REG_SZ.
  std::optional<DWORD> dword(std::u16string_view key_path, std::u16string_view name) const;
  std::optional<std::u16string> string(std::u16string_view key_path, std::u16string_view name) const;
  // Creates the key when needed.
  LONG set(std::u16string_view key_path, Value v);
  LONG set_dword(std::u16string_view key_path, std::u16string_view name, DWORD data);
  LONG set_string(std::u16string_view key_path, std::u16string_view name, std::u16string_view data);
  // The console's form: kind "dword" with a decimal or 0x number, or "sz"
  // with the text. Returns an explanation when the data does not parse.
  std::optional<std::string> set_from_text(std::u16string_view key_path, std::u16string_view name,
                                           std::string_view kind, std::string_view data);

  // A hard reset: back to the ROM's registry. Handles opened before it see
  // deleted keys.
  void reset_to_defaults();
  // Runs after every reset to the defaults, for values the device keeps
  // outside the registry (its identity).
  void add_reset_hook(std::function<void()> hook) { reset_hooks_.push_back(std::move(hook)); }

  // The keys programs asked to flush, as they named them, oldest first; only
  // the latest kFlushLogSize are kept.
  static constexpr std::size_t kFlushLogSize = 256;
  const std::deque<HKEY>& flush_requests() const { return flush_requests_; }

  const std::filesystem::path& file() const { return file_; }
  // Asked before each write of the file (the storage's power cut); a write
  // it refuses leaves the change unsaved, as a write that failed.
  void set_write_gate(std::function<bool()> gate) { write_gate_ = std::move(gate); }
  // Why the last write of the file failed; empty once a write succeeds.
  std::error_code write_error() const { return write_error_; }

 private:
  std::shared_ptr<Key> find(std::u16string_view key_path) const;
  void touch(Key& key);
  void changed(Key& key);
  void persist();

  kernel::Kernel& kernel_;
  std::filesystem::path file_;
  Roots roots_;
  bool dirty_ = false;
  std::error_code write_error_;
  std::vector<std::function<void()>> reset_hooks_;
  std::deque<HKEY> flush_requests_;
  std::function<bool()> write_gate_;
};

}  // namespace kp::registry
