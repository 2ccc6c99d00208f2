// The shell's system image lists: one of large (32 x 32) and one of small
// (16 x 16) icons, kept at the same indexes, shared by every program and
// owned by the device. The shell services add the icons of files, folders
// and programs here and hand out the indexes (SHGetFileInfo).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controls/imagelist_table.h"
#include "gdi/icon.h"

namespace kp::controls {

class SystemImageLists {
 public:
  explicit SystemImageLists(ImageListTable& table);

  HIMAGELIST large() const { return large_; }
  HIMAGELIST small() const { return small_; }

  // Adds the icon to both lists; returns its index or -1 for an icon with
  // no image. The icon itself may be destroyed afterwards.
  int add(const gdi::Icon& icon);
  // The index kept under `key` (compared ignoring case: a program path, a
  // document extension, "folder"...), adding the icon the first time.
  int index_for(std::u16string_view key, const gdi::Icon& icon);
  std::optional<int> find(std::u16string_view key) const;
  int count() const;
  // Keeps the lists at the indexes of another catalogue of icons (the
  // shell's file icons): adds the entries from count() up to `total`, each
  // from icon_at(index); an index without an icon gets a blank image, so
  // the indexes stay the catalogue's.
  using IconAt = std::function<std::shared_ptr<gdi::Icon>(int index)>;
  void follow(int total, const IconAt& icon_at);

  static constexpr int kLargeSize = 32;
  static constexpr int kSmallSize = 16;

 private:
  ImageListTable& table_;
  HIMAGELIST large_;
  HIMAGELIST small_;
  std::map<std::u16string, int> keys_;  // folded key -> index
};

}  // namespace kp::controls
