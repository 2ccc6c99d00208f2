/*
 * Sub-keys sit in a map under their folded names, and values sit in a list searched from the
 * front; both lookups ignore case. Value names go through one canonical form before they are
 * compared or stored, so the default value has a single spelling. Removing a sub-key flags its
 * whole subtree first, because a shared pointer held elsewhere can keep a removed key alive.
 */
#include "registry/key.h"

#include <algorithm>

#include "base/text.h"

namespace kp::registry {

std::shared_ptr<Key> Key::child(std::u16string_view name) const {
  auto it = children_.find(text::folded(name));
  return it == children_.end() ? nullptr : it->second;
}

std::shared_ptr<Key> Key::add_child(std::u16string_view name, bool* created) {
  // A new entry holds a null pointer until the next line fills it; an existing one is left as it
  // was.
  auto [it, inserted] = children_.try_emplace(text::folded(name));
  if (inserted) it->second = std::make_shared<Key>(std::u16string(name));
  if (created) *created = inserted;
  return it->second;
}

bool Key::remove_child(std::u16string_view name) {
  auto it = children_.find(text::folded(name));
  if (it == children_.end()) return false;
  it->second->mark_deleted();
  children_.erase(it);
  return true;
}

const Value* Key::value(std::u16string_view name) const {
  const auto wanted = canonical_value_name(name);
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const Value& v) { return text::equal_nocase(v.name, wanted); });
  // The pointer reaches into the vector, so adding or removing a value can invalidate it.
  return it == values_.end() ? nullptr : &*it;
}

bool Key::set_value(Value v) {
  v.name = canonical_value_name(v.name);
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const Value& old) { return text::equal_nocase(old.name, v.name); });
  if (it == values_.end()) {
    values_.push_back(std::move(v));
    return true;
  }
  // Equal type and bytes count as no change, which spares Registry::set_value a new timestamp and
  // a file write.
  if (it->type == v.type && it->data == v.data) return false;
  // The stored name keeps the case it was first set with.
  it->type = v.type;
  it->data = std::move(v.data);
  return true;
}

bool Key::remove_value(std::u16string_view name) {
  const auto wanted = canonical_value_name(name);
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const Value& v) { return text::equal_nocase(v.name, wanted); });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

void Key::mark_deleted() {
  deleted_ = true;
  for (auto& [folded, k] : children_) k->mark_deleted();
}

std::u16string Key::canonical_value_name(std::u16string_view name) {
  if (text::equal_nocase(name, u"default")) return {};
  return std::u16string(name);
}

}  // namespace kp::registry
