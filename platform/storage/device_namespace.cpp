/*
 * Resolves parsed device paths to entries in the trees of the two volumes, and host folders back
 * to their nodes. locate picks the volume by the first component, walks down to the containing
 * folder and fills a Location, from which the device and host paths can be rebuilt. Both
 * directions depend on card_inserted_, and both keep an object store folder with the card's name
 * out of reach.
 */
#include "storage/device_namespace.h"

#include "base/text.h"

namespace kp::storage {

std::u16string Location::device_path() const {
  if (mount_point) return u"\\" + std::u16string(DeviceNamespace::kCardName);
  if (!folder) return volume ? volume->device_path(*node) : u"\\";
  return join_device_path(volume->device_path(*folder), name);
}

std::filesystem::path Location::host_path() const {
  // An entry that does not exist yet gets its folder's host path plus the new name. This needs a
  // volume, which the mount point of an ejected card does not have.
  if (node) return volume->host_path(*node);
  return volume->host_path(*folder) / text::to_utf8(name);
}

DeviceNamespace::DeviceNamespace(std::filesystem::path ram_dir, std::filesystem::path card_dir)
    : ram_(std::move(ram_dir), u"", "ram"), card_(std::move(card_dir), u"\\Storage Card", "card") {}

bool DeviceNamespace::is_card_name(std::u16string_view name) { return text::equal_nocase(name, kCardName); }

DWORD DeviceNamespace::locate(const DevicePath& path, Location& out) {
  out = Location{};
  out.trailing_separator = path.trailing_separator();
  const auto& parts = path.components();
  if (parts.empty()) {
    out.volume = &ram_;
    out.node = &ram_.root();
    return ERROR_SUCCESS;
  }
  std::size_t first = 0;
  Volume* volume = &ram_;
  if (is_card_name(parts[0])) {
    if (!card_inserted_) {
      // With the card out, its bare name still resolves, but without volume or node; anything
      // below it is not found.
      if (parts.size() > 1) return ERROR_PATH_NOT_FOUND;
      out.folder = &ram_.root();
      out.name = kCardName;
      out.mount_point = true;
      return ERROR_SUCCESS;
    }
    volume = &card_;
    first = 1;
  }
  out.volume = volume;
  FileNode* dir = &volume->root();
  if (first == parts.size()) {
    out.node = dir;
    out.mount_point = true;
    return ERROR_SUCCESS;
  }
  // Stops before the last component: for "\a\b\c" it requires the folders a and b, and c is looked
  // up afterwards. A missing c is still a success, with a null node, so that callers can create
  // it.
  for (std::size_t i = first; i + 1 < parts.size(); ++i) {
    FileNode* next = dir->child_in_any_case(parts[i]);
    if (!next || !next->directory) return ERROR_PATH_NOT_FOUND;
    dir = next;
  }
  out.folder = dir;
  out.node = dir->child_in_any_case(parts.back());
  out.name = out.node ? out.node->name : parts.back();
  return ERROR_SUCCESS;
}

FileNode* DeviceNamespace::folder_for_host(const std::filesystem::path& host_dir, Volume*& volume) {
  for (Volume* v : {&ram_, &card_}) {
    if (v == &card_ && !card_inserted_) continue;
    const auto rel = host_dir.lexically_relative(v->host_root());
    // A relative path starting with ".." lies outside this volume. The root itself gives ".",
    // which the loop skips.
    if (rel.empty() || *rel.begin() == "..") continue;
    FileNode* n = &v->root();
    for (const auto& piece : rel) {
      if (piece == ".") continue;
      const std::string name = piece.string();
      FileNode* c = n->child(text::folded(text::from_utf8(name)));
      // The lookup ignores case, but a host path must match the stored name exactly, since host
      // names may differ by case alone.
      if (!c || !c->directory || text::to_utf8(c->name) != name) return nullptr;
      // The object store's folder of that name is hidden behind the card.
      if (v == &ram_ && n == &ram_.root() && is_card_name(c->name)) return nullptr;
      n = c;
    }
    volume = v;
    return n;
  }
  return nullptr;
}

}  // namespace kp::storage
