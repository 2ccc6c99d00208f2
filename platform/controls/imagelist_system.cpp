/*
 * Keeps two device-owned image lists in step, so that one index names the same icon in both sizes.
 * Icons come in singly, under a key that is looked up before anything is added, or from a
 * catalogue that fills the lists up to a total. The lists live in the handle table and are fetched
 * by handle when needed.
 */
#include "controls/imagelist_system.h"

#include <algorithm>

#include "base/text.h"

namespace kp::controls {

SystemImageLists::SystemImageLists(ImageListTable& table)
    : table_(table),
      large_(table.insert(std::make_shared<ImageList>(kLargeSize, kLargeSize, ILC_COLOR | ILC_MASK, 16, 16), 0, true)),
      small_(table.insert(std::make_shared<ImageList>(kSmallSize, kSmallSize, ILC_COLOR | ILC_MASK, 16, 16), 0, true)) {}

int SystemImageLists::add(const gdi::Icon& icon) {
  auto large = table_.get(large_);
  auto small = table_.get(small_);
  if (!large || !small || icon.images().empty()) return -1;
  const int index = large->add_icon(icon);
  if (index < 0) return -1;
  if (small->add_icon(icon) != index) {
    // Keep the two lists at the same indexes whatever happens.
    large->remove(index);
    return -1;
  }
  return index;
}

int SystemImageLists::index_for(std::u16string_view key, const gdi::Icon& icon) {
  const std::u16string folded = text::folded(key);
  if (auto it = keys_.find(folded); it != keys_.end()) return it->second;
  const int index = add(icon);
  // A failed add isn't remembered, so the next call with this key tries again.
  if (index >= 0) keys_.emplace(folded, index);
  return index;
}

std::optional<int> SystemImageLists::find(std::u16string_view key) const {
  auto it = keys_.find(text::folded(key));
  if (it == keys_.end()) return std::nullopt;
  return it->second;
}

void SystemImageLists::follow(int total, const IconAt& icon_at) {
  auto large = table_.get(large_);
  auto small = table_.get(small_);
  if (!large || !small) return;
  total = std::min(total, ImageList::kMaxImages);
  while (count() < total) {
    const int index = count();
    std::shared_ptr<gdi::Icon> icon = icon_at ? icon_at(index) : nullptr;
    // A missing icon or a failed add still uses up its index: raising both counts to index + 1
    // puts a blank there and lets the loop move on.
    if (!icon || add(*icon) != index) {
      large->set_count(index + 1);
      small->set_count(index + 1);
    }
  }
}

int SystemImageLists::count() const {
  auto large = table_.get(large_);
  return large ? large->count() : 0;
}

}  // namespace kp::controls
