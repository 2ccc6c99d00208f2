// One volume of the device — the object store or the storage card — over a
// host folder, with the in-memory index of its tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "storage/file_node.h"

namespace kp::storage {

class Volume {
 public:
  // `device_root` is "" for the object store and "\Storage Card" for the card;
  // `key_prefix` names the volume in the metadata file.
  Volume(std::filesystem::path host_root, std::u16string device_root, std::string key_prefix);

  const std::filesystem::path& host_root() const { return host_root_; }
  const std::u16string& device_root() const { return device_root_; }
  FileNode& root() { return *root_; }

  // Rebuilds the index from the host folder and invalidates what was opened
  // on the volume before.
  void scan();
  // Forgets the tree (the card is out); files opened before are dead.
  void unmount();
  // Indexes the host folder `dir` stands for into it; its children are replaced.
  void scan_folder(FileNode& dir);
  // A node for the host entry `host_name` of folder `dir`, with its subtree,
  // or null when the entry is not something the device can see.
  std::unique_ptr<FileNode> scan_entry(FileNode& dir, const std::string& host_name);

  // Every open file remembers the generation it was opened in; eject, insert
  // and reset start a new one, after which the old files are dead.
  std::uint64_t generation() const { return generation_; }

  std::filesystem::path host_path(const FileNode& node) const;
  std::u16string device_path(const FileNode& node) const;
  // "ram/kvo/kestrum.dat": the node's name in the metadata file.
  std::string key(const FileNode& node) const;
  // The node for a key, or null.
  FileNode* find_by_key(const std::string& key);

  // Counts every change to which entries any folder of any volume holds
  // (insert, detach, scan, unmount) and the card going in or out: a path
  // found at one revision leads to the same node while it stands.
  static std::uint64_t tree_revision();
  static void note_tree_change();

  static FileNode& insert(FileNode& dir, std::unique_ptr<FileNode> child);
  static std::unique_ptr<FileNode> detach(FileNode& node);
  static void for_each(FileNode& dir, const std::function<void(FileNode&)>& fn);

  // Host names the platform uses for its own temporary files: invisible to
  // the device (they hold a character device names cannot) and swept at scan.
  static std::string temp_name(std::uint64_t serial);
  static bool is_temp_name(std::string_view host_name);

 private:
  std::filesystem::path host_root_;
  std::u16string device_root_;
  std::string key_prefix_;
  std::unique_ptr<FileNode> root_ = std::make_unique<FileNode>();
  std::uint64_t generation_ = 0;
};

}  // namespace kp::storage
