// The device's storage room: the image folder's object store and storage
// card, the files of the C runtime, and file-change notifications.
//
// The image folder holds ram/ (the object store: \, \Windows, \My Documents,
// \Program Files, \Temp), card/ (mounted as \Storage Card while the card is
// inserted) and the metadata file. Device paths are case-insensitive and
// case-preserving over the case-sensitive host folder, through an in-memory
// index of both trees that platform operations keep current and that, on a
// live device, a watcher of the host folders keeps current for files changed
// from the host side.
//
// Every member is called with the kernel's baton: from a device thread, or
// from outside inside kernel.with_baton(...). Construct and destroy the room
// outside the baton.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "storage/change_notifier.h"
#include "storage/device_namespace.h"
#include "storage/file_system.h"
#include "storage/host_watcher.h"
#include "storage/metadata_file.h"
#include "storage/process_streams.h"
#include "storage/stream.h"
#include "storage/stream_table.h"

namespace kp::storage {

class Storage : public kernel::ExecutableStore {
 public:
  Storage(kernel::Kernel& kernel, std::filesystem::path image_dir);
  ~Storage() override;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  kernel::Kernel& kernel() const { return kernel_; }
  const std::filesystem::path& image_dir() const { return image_dir_; }
  FileSystem& files() { return files_; }
  ChangeNotifier& notifier() { return notifier_; }
  StreamTable& streams() { return streams_; }

  // --- The storage card ---
  bool card_inserted() const { return names_.card_inserted(); }
  // Everything below \Storage Card becomes unreachable and files open there
  // fail from then on, even after the card comes back.
  void eject_card();
  void insert_card();

  // --- The object store ---
  // A hard reset: ram/ goes back to the four standard folders, then the
  // reset hooks run (the ROM puts \Windows back).
  void reset_object_store();
  void add_reset_hook(std::function<void()> hook) { reset_hooks_.push_back(std::move(hook)); }

  // --- Notifications ---
  // How WM_FILECHANGEINFO reaches a window; the window manager wires it.
  void set_message_poster(ChangeNotifier::Poster poster) { notifier_.set_poster(std::move(poster)); }

  // --- The host side: the emulator's push, pull, ls and rm, tests, the ROM ---
  // The host file behind an existing file or folder.
  std::optional<std::filesystem::path> host_path(std::u16string_view device_path);
  // Places a host file into the device (creating missing folders), as a file
  // dropped in from the host: it raises the notifications a drop raises.
  DWORD push(const std::filesystem::path& source, std::u16string_view device_path);
  DWORD pull(std::u16string_view device_path, const std::filesystem::path& target);
  // Without `flush` the file is whole or absent after the device stops at
  // any moment, but reaches the host's disk only with flush_files: for many
  // files that count only together (the ROM's).
  DWORD write_file(std::u16string_view device_path, std::string_view bytes, bool flush = true);
  // Syncs the files and their folders to the host's disk, all at once.
  DWORD flush_files(std::span<const std::u16string_view> device_paths);
  std::optional<std::string> read_file(std::u16string_view device_path);
  DWORD make_directories(std::u16string_view device_path);
  // Deletes a file, or a folder with its contents, whatever the attributes.
  DWORD remove(std::u16string_view device_path);
  // FindFirstFileW's answer for a pattern.
  DWORD list(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& out);
  // Compares the host folders with the index and raises notifications for
  // what the host side changed (the watcher does this on a live device).
  // Until then searches report the sizes and times the index knows.
  void rescan();
  bool watching_host() const { return watcher_ && watcher_->running(); }

  // The kernel's way to find program files.
  std::optional<Found> find_file(std::u16string_view device_path) override;

 private:
  void load_metadata();
  void save_metadata();
  void create_standard_folders();
  void process_ending(kernel::Process& p);
  void host_changed(const std::vector<HostWatcher::Change>& changes, bool overflow);

  kernel::Kernel& kernel_;
  std::filesystem::path image_dir_;
  DeviceNamespace names_;
  MetadataFile metadata_;
  // Entries of the card's files while it is out, kept for its return.
  MetadataFile::Entries card_metadata_;
  ChangeNotifier notifier_;
  FileSystem files_;
  StreamTable streams_;
  std::vector<std::function<void()>> reset_hooks_;
  // Exit hooks outlive the room: they hold this weakly.
  std::shared_ptr<Storage*> self_ = std::make_shared<Storage*>(this);
  std::unique_ptr<HostWatcher> watcher_;
};

}  // namespace kp::storage
