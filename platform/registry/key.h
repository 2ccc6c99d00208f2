// One key of the registry tree: its sub-keys and its values. Names compare
// ignoring case and keep the case they were created with.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace kp::registry {

struct Value {
  std::u16string name;  // empty: the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

class Key {
 public:
  explicit Key(std::u16string name) : name_(std::move(name)) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  const std::u16string& name() const { return name_; }

  // Sub-keys in enumeration order (by name, ignoring case).
  const std::map<std::u16string, std::shared_ptr<Key>>& children() const { return children_; }
  std::shared_ptr<Key> child(std::u16string_view name) const;
  // Returns the sub-key, created when absent; `created` tells which.
  std::shared_ptr<Key> add_child(std::u16string_view name, bool* created = nullptr);
  // Detaches the sub-key and everything below it; handles to them see a deleted key.
  bool remove_child(std::u16string_view name);

  // Values in the order they were first set.
  const std::vector<Value>& values() const { return values_; }
  const Value* value(std::u16string_view name) const;
  // Returns whether anything changed.
  bool set_value(Value v);
  bool remove_value(std::u16string_view name);

  bool deleted() const { return deleted_; }
  void mark_deleted();

  // Last change of the key's values or sub-key list, in FILETIME ticks.
  std::uint64_t written_ticks = 0;

  // "default" names the default value too: the shell reads associations by that name.
  static std::u16string canonical_value_name(std::u16string_view name);

 private:
  std::u16string name_;
  std::map<std::u16string, std::shared_ptr<Key>> children_;  // by folded name
  std::vector<Value> values_;
  bool deleted_ = false;
};

}  // namespace kp::registry
