// The device's file semantics over its volumes: searching, folders,
// deleting, renaming, copying, attributes and opening files, with the
// notification each change raises. Every call runs with the kernel's baton.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ce/storage.h"
#include "storage/change_notifier.h"
#include "storage/device_namespace.h"
#include "storage/open_file.h"
#include "storage/power_cut.h"

namespace kp::kernel {
class Kernel;
}

namespace kp::storage {

class FileSystem {
 public:
  FileSystem(kernel::Kernel& kernel, DeviceNamespace& names, ChangeNotifier& notifier,
             std::function<void()> metadata_changed);
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Each returns ERROR_SUCCESS or the device's error code.
  DWORD find(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& out);
  DWORD get_attributes(std::u16string_view path, DWORD& attributes);
  DWORD set_attributes(std::u16string_view path, DWORD attributes);
  DWORD create_directory(std::u16string_view path);
  DWORD remove_directory(std::u16string_view path);
  DWORD delete_file(std::u16string_view path);
  DWORD move(std::u16string_view from, std::u16string_view to);
  DWORD copy(std::u16string_view from, std::u16string_view to, bool fail_if_exists);

  enum class Disposition { OpenExisting, CreateNew, CreateAlways, OpenAlways, TruncateExisting };
  DWORD open(std::u16string_view path, OpenFile::Mode mode, Disposition disposition, std::unique_ptr<OpenFile>& out);
  // The entry's attributes, times and size as a search would give them.
  DWORD describe(std::u16string_view path, WIN32_FIND_DATAW& out);
  // The host file behind an existing regular file, and its path as stored.
  DWORD resolve_file(std::u16string_view path, std::filesystem::path& host, std::u16string& device_path);

  // --- The host side: files placed into the image as a host would ---
  // Writes `bytes`, or the host file `source` when given, as the file at
  // `path` in one step (it appears whole or not at all). A new file gets
  // normal attributes and the source's time; a replaced one keeps its own.
  // Without `flush` the bytes are not synced before the rename (see
  // Storage::write_file).
  DWORD place(std::u16string_view path, const std::filesystem::path* source, std::string_view bytes, bool make_parents,
              bool flush = true);
  DWORD make_directories(std::u16string_view path);
  // Deletes a file or a folder with everything in it, whatever the attributes.
  DWORD remove_tree(std::u16string_view path);

  // --- The ROM ---
  // No program deletes, renames, overwrites or changes the attributes of
  // its files. The host side (the ROM's install, tests) may; the emulator
  // asks in_rom first and refuses as the device would.
  void set_rom_files(const std::vector<std::u16string_view>& device_paths);
  // A ROM file, or with `tree` a folder that holds one.
  bool in_rom(std::u16string_view device_path, bool tree) const { return rom_bound(device_path, tree); }

  // --- Changes made from the host side ---
  // Brings one host entry of `folder` into the index, raising what changed.
  void reconcile_entry(Volume& volume, FileNode& folder, const std::string& host_name);
  // Compares the whole image with the index.
  void reconcile_all();

  // The durable writes the device makes and the cut that can end them.
  PowerCut& power_cut() { return power_cut_; }

  // An open file is closing (OpenFile calls this).
  void closing(OpenFile& file, bool alive);

 private:
  struct OpenCount {
    int opens = 0;
    int writers = 0;
  };

  DWORD locate(std::u16string_view text, Location& out, std::u16string* written_leaf = nullptr);
  bool module_busy(const std::u16string& device_path, bool tree) const;
  bool open_busy(const std::u16string& device_path, bool tree, bool writers_only = false) const;
  bool rom_bound(std::u16string_view device_path, bool tree) const;
  std::int64_t stamp_ns();
  std::uint64_t now_ticks() const;
  static DWORD attributes_of(const FileNode& node, bool card_root);
  // `fresh`: ask the host file for its size and time instead of the index.
  WIN32_FIND_DATAW describe_node(const FileNode& node, const std::filesystem::path& host, bool card_root,
                                 bool fresh) const;
  void raise(LONG id, const std::u16string& path, const FileNode* node, const std::filesystem::path& host,
             const std::u16string& new_path = {});
  void raise_tree(LONG file_event, LONG folder_event, Volume& volume, FileNode& node);
  void reconcile_folder(Volume& volume, FileNode& folder);
  DWORD remove_node_tree(Volume& volume, FileNode& node);
  DWORD copy_host_file(int in, const std::filesystem::path& folder_host, const std::filesystem::path& target,
                       std::int64_t mtime_ns);

  kernel::Kernel& kernel_;
  DeviceNamespace& names_;
  ChangeNotifier& notifier_;
  std::function<void()> metadata_changed_;
  std::map<std::u16string, OpenCount> open_;  // folded device path
  std::set<OpenFile*> files_;
  std::uint64_t temp_serial_ = 0;
  std::uint64_t stamp_serial_ = 0;
  std::set<std::u16string> rom_files_;  // folded device paths
  PowerCut power_cut_;
};

}  // namespace kp::storage
