// The device's one tree of paths over its volumes: the object store at "\"
// and the storage card at "\Storage Card" while it is inserted.
#pragma once

#include <filesystem>
#include <string>

#include "storage/device_path.h"
#include "storage/volume.h"

namespace kp::storage {

// Where a device path leads: the folder that holds (or would hold) the
// entry, and the entry when it exists.
struct Location {
  Volume* volume = nullptr;    // null only for the mount point of an ejected card
  FileNode* folder = nullptr;  // null for a volume's root
  FileNode* node = nullptr;
  std::u16string name;       // as stored when the entry exists, else as written
  bool mount_point = false;  // "\Storage Card" itself
  bool trailing_separator = false;

  bool is_volume_root() const { return node && !folder; }
  std::u16string device_path() const;
  std::filesystem::path host_path() const;
};

class DeviceNamespace {
 public:
  static constexpr std::u16string_view kCardName = u"Storage Card";

  DeviceNamespace(std::filesystem::path ram_dir, std::filesystem::path card_dir);

  Volume& ram() { return ram_; }
  Volume& card() { return card_; }
  bool card_inserted() const { return card_inserted_; }
  void set_card_inserted(bool inserted) {
    card_inserted_ = inserted;
    Volume::note_tree_change();
  }

  // ERROR_PATH_NOT_FOUND when a folder on the way is missing, is a file, or
  // lies on an ejected card.
  DWORD locate(const DevicePath& path, Location& out);
  // The volume and folder node for a host folder of the image, or null.
  FileNode* folder_for_host(const std::filesystem::path& host_dir, Volume*& volume);
  // Whether a name in the root is the card's mount point.
  static bool is_card_name(std::u16string_view name);

 private:
  Volume ram_;
  Volume card_;
  bool card_inserted_ = true;
};

}  // namespace kp::storage
