/*
 * Keeps the key tree in memory and rewrites its file after changes. Handle-based calls resolve an
 * HKEY to a Key and then walk or edit it; path-based calls parse a textual path and end in the
 * same walk and set steps. Edits stamp the key's time and go on to persist(), which records in
 * dirty_ and write_error_ whether the file caught up. A failed write does not undo the change in
 * memory, and flush() or the next change tries again. A reset swaps in new roots and marks the old
 * ones deleted, so handles opened earlier can tell.
 */
#include "registry/registry.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "kernel/kernel.h"
#include "registry/key_handle.h"
#include "registry/rom_defaults.h"

namespace kp::registry {

namespace {

Roots fresh_roots() {
  Roots roots;
  for (std::size_t i = 0; i < roots.size(); ++i) roots[i] = std::make_shared<Key>(std::u16string(root_name(i)));
  return roots;
}

std::vector<BYTE> dword_bytes(DWORD d) {
  // Lowest byte first: 0x12345678 becomes 78 56 34 12.
  return {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 24)};
}

std::vector<BYTE> string_bytes(std::u16string_view s) {
  std::vector<BYTE> out;
  // Two bytes per UTF-16 unit plus a two-byte terminator, so "Hi" takes six bytes: 48 00 69 00 00
  // 00.
  out.reserve(s.size() * 2 + 2);
  for (char16_t c : s) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

}  // namespace

Registry::Registry(kernel::Kernel& kernel, std::filesystem::path file)
    : kernel_(kernel), file_(std::move(file)), roots_(fresh_roots()) {
  // The calls given ec report through it instead of throwing, so a missing temporary file does not
  // stop the start.
  std::error_code ec;
  // A temporary file is a write that never reached its rename.
  std::filesystem::remove(RegistryFile::temporary_of(file_), ec);
  if (std::filesystem::exists(file_, ec)) {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // An existing file that cannot be opened ends in an exception rather than in the defaults,
    // which would overwrite it.
    if (!in) throw RegistryFile::Error(file_.string() + ": cannot be read");
    RegistryFile::parse(text.str(), roots_, file_.string());
  } else {
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // This also writes the file. No reset hooks are registered yet, so none run here.
    reset_to_defaults();
  }
  // Registration comes last, so a load that throws leaves no pointer to a half-built registry in
  // the kernel.
  kernel_.provide<Registry>(this);
}

Registry::~Registry() {
  if (dirty_) persist();
  // Handles that outlive the registry must not reach a tree nobody saves.
  for (auto& root : roots_) root->mark_deleted();
  // Another registry may have registered itself since; its entry is left in place.
  if (kernel_.find_service<Registry>() == this) kernel_.provide<Registry>(nullptr);
}

LONG Registry::resolve(HKEY hkey, std::shared_ptr<Key>& out) const {
  // Predefined keys are looked up by index at the time of the call, so after a reset they lead to
  // the new roots without being reopened.
  if (auto root = root_of(hkey)) {
    out = roots_[*root];
    return ERROR_SUCCESS;
  }
  auto handle = kernel_.handles().get_as<KeyHandle>(hkey);
  if (!handle) return ERROR_INVALID_HANDLE;
  // The handle's shared pointer keeps a removed Key in memory, so the flag is what tells that it
  // has left the tree.
  if (handle->key()->deleted()) return ERROR_KEY_DELETED;
  out = handle->key();
  return ERROR_SUCCESS;
}

LONG Registry::walk(const std::shared_ptr<Key>& from, std::u16string_view sub, bool create, std::shared_ptr<Key>& out,
                    bool* created) {
  const auto names = split_sub_key(sub);
  if (!names) return ERROR_INVALID_PARAMETER;
  if (created) *created = false;
  if (from->deleted()) return ERROR_KEY_DELETED;
  auto key = from;
  bool made = false;
  for (auto name : *names) {
    auto next = key->child(name);
    if (!next) {
      if (!create) return ERROR_FILE_NOT_FOUND;
      next = key->add_child(name);
      // The parent's sub-key list changed, so it gets a new time as well as the key just made.
      touch(*key);
      touch(*next);
      made = true;
    }
    key = std::move(next);
  }
  // One write covers the whole path: with A present, "A\B\C" makes B and C and saves once. After
  // the first missing name the rest are missing too, so made also says that the last key is new.
  if (made) persist();
  if (created) *created = made;
  out = std::move(key);
  return ERROR_SUCCESS;
}

HKEY Registry::open_handle(std::shared_ptr<Key> key) {
  // Without a current process the handle is inserted with owner 0.
  kernel::Process* p = kernel::current_process();
  return static_cast<HKEY>(kernel_.handles().insert(std::make_shared<KeyHandle>(std::move(key)), p ? p->id() : 0));
}

LONG Registry::close_handle(HKEY hkey) {
  // Predefined keys have no entry in the handle table, so closing one succeeds and changes
  // nothing.
  if (root_of(hkey)) return ERROR_SUCCESS;
  // The type check keeps a handle to another kind of kernel object from being closed here.
  if (!kernel_.handles().get_as<KeyHandle>(hkey)) return ERROR_INVALID_HANDLE;
  kernel_.handles().remove(hkey);
  return ERROR_SUCCESS;
}

LONG Registry::set_value(Key& key, Value v) {
  if (key.deleted()) return ERROR_KEY_DELETED;
  if (key.set_value(std::move(v))) changed(key);
  return ERROR_SUCCESS;
}

LONG Registry::delete_value(Key& key, std::u16string_view name) {
  if (key.deleted()) return ERROR_KEY_DELETED;
  if (!key.remove_value(name)) return ERROR_FILE_NOT_FOUND;
  changed(key);
  return ERROR_SUCCESS;
}

LONG Registry::delete_sub_key(Key& key, std::u16string_view sub) {
  if (key.deleted()) return ERROR_KEY_DELETED;
  const auto names = split_sub_key(sub);
  if (!names) return ERROR_INVALID_PARAMETER;
  // An empty path names the key itself, and a key can be removed only through its parent.
  if (names->empty()) return ERROR_INVALID_PARAMETER;
  Key* parent = &key;
  std::shared_ptr<Key> hold;
  // Stops one name short, so parent ends up as the holder of the last name: for "A\B\C" it visits
  // A and B, then C is removed from B.
  for (std::size_t i = 0; i + 1 < names->size(); ++i) {
    hold = parent->child((*names)[i]);
    if (!hold) return ERROR_FILE_NOT_FOUND;
    parent = hold.get();
  }
  if (!parent->remove_child(names->back())) return ERROR_FILE_NOT_FOUND;
  changed(*parent);
  return ERROR_SUCCESS;
}

LONG Registry::flush() {
  if (dirty_) persist();
  // Read after the attempt, because persist() sets dirty_ again when the write fails.
  return dirty_ ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
}

LONG Registry::flush_requested(HKEY named) {
  if (flush_requests_.size() == kFlushLogSize) flush_requests_.pop_front();
  flush_requests_.push_back(named);
  return flush();
}

std::shared_ptr<Key> Registry::find(std::u16string_view key_path) const {
  const auto path = parse_key_path(key_path);
  if (!path) return nullptr;
  auto key = roots_[path->root];
  // parse_key_path has already split this text once with success, so the result is used without a
  // test.
  const auto names = split_sub_key(path->sub);
  for (auto name : *names) {
    key = key->child(name);
    if (!key) return nullptr;
  }
  return key;
}

std::optional<std::vector<Value>> Registry::values(std::u16string_view key_path) const {
  auto key = find(key_path);
  if (!key) return std::nullopt;
  // Returns a copy, so later edits of the tree do not affect what the caller holds.
  return key->values();
}

std::optional<std::vector<std::u16string>> Registry::sub_keys(std::u16string_view key_path) const {
  auto key = find(key_path);
  if (!key) return std::nullopt;
  std::vector<std::u16string> names;
  for (const auto& [folded, child] : key->children()) names.push_back(child->name());
  return names;
}

std::optional<Value> Registry::value(std::u16string_view key_path, std::u16string_view name) const {
  auto key = find(key_path);
  const Value* v = key ? key->value(name) : nullptr;
  if (!v) return std::nullopt;
  return *v;
}

std::optional<DWORD> Registry::dword(std::u16string_view key_path, std::u16string_view name) const {
  auto v = value(key_path, name);
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  // The top byte is widened before the shift, since a byte of 0x80 or more shifted by 24 does not
  // fit a signed int.
  return v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) | (static_cast<DWORD>(v->data[3]) << 24);
}

std::optional<std::u16string> Registry::string(std::u16string_view key_path, std::u16string_view name) const {
  auto v = value(key_path, name);
  if (!v || v->type != REG_SZ) return std::nullopt;
  std::u16string s(v->data.size() / 2, u'\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char16_t>(v->data[2 * i] | (v->data[2 * i + 1] << 8));
  // The text ends at the first NUL; data stored without a terminator is returned whole.
  if (auto nul = s.find(u'\0'); nul != std::u16string::npos) s.resize(nul);
  return s;
}

LONG Registry::set(std::u16string_view key_path, Value v) {
  const auto path = parse_key_path(key_path);
  if (!path) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> key;
  // Missing keys are created and saved before the value is set, so they remain even if the value
  // step fails.
  if (LONG r = walk(roots_[path->root], path->sub, true, key); r != ERROR_SUCCESS) return r;
  return set_value(*key, std::move(v));
}

LONG Registry::set_dword(std::u16string_view key_path, std::u16string_view name, DWORD data) {
  return set(key_path, Value{std::u16string(name), REG_DWORD, dword_bytes(data)});
}

LONG Registry::set_string(std::u16string_view key_path, std::u16string_view name, std::u16string_view data) {
  return set(key_path, Value{std::u16string(name), REG_SZ, string_bytes(data)});
}

std::optional<std::string> Registry::set_from_text(std::u16string_view key_path, std::u16string_view name,
                                                   std::string_view kind, std::string_view data) {
  if (!parse_key_path(key_path)) return "not a registry key: " + text::to_utf8(key_path);
  LONG r = ERROR_SUCCESS;
  if (kind == "dword") {
    int base = 10;
    std::string_view digits = data;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
      base = 16;
      digits.remove_prefix(2);
    }
    // Wider than the result, so 4294967296 still parses and is then refused by the range test
    // instead of wrapping to 0.
    unsigned long long n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, base);
    // A bare "0x" leaves no digits, and "12ab" in decimal stops before the end; both are refused.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n > 0xFFFFFFFFull)
      return "not a 32-bit number: " + std::string(data);
    r = set_dword(key_path, name, static_cast<DWORD>(n));
  } else if (kind == "sz") {
    r = set_string(key_path, name, text::from_utf8(data));
  } else {
    return "unknown value type '" + std::string(kind) + "' (dword or sz)";
  }
  if (r != ERROR_SUCCESS) return "the value was not written (error " + std::to_string(r) + ")";
  return std::nullopt;
}

void Registry::reset_to_defaults() {
  // Marking must come before the roots are replaced, while the old tree can still be reached from
  // here.
  for (auto& root : roots_) root->mark_deleted();
  roots_ = fresh_roots();
  const auto now = kernel_.wall_ticks();
  for (const RomValue& rv : rom_defaults()) {
    const auto path = parse_key_path(rv.key);
    auto key = roots_[path->root];
    const auto names = split_sub_key(path->sub);
    for (auto name : *names) key = key->add_child(name);
    // An entry without a name serves just to create its key.
    if (!rv.name) continue;
    Value v{rv.name, rv.type, rv.type == REG_DWORD ? dword_bytes(rv.number) : string_bytes(text::view(rv.text))};
    // Goes to the Key directly, which avoids writing the file once per default value; the single
    // persist() below saves the lot.
    key->set_value(std::move(v));
  }
  // Walks the new tree with an explicit stack, so keys created as mere steps of a path get the
  // same time as those listed.
  std::vector<Key*> pending;
  for (auto& root : roots_) pending.push_back(root.get());
  while (!pending.empty()) {
    Key* k = pending.back();
    pending.pop_back();
    k->written_ticks = now;
    for (auto& [folded, child] : k->children()) pending.push_back(child.get());
  }
  persist();
  // Hooks run after the defaults are in place, so values they set are not overwritten by this
  // reset.
  for (auto& hook : reset_hooks_) hook();
}

void Registry::touch(Key& key) { key.written_ticks = kernel_.wall_ticks(); }

void Registry::changed(Key& key) {
  touch(key);
  persist();
}

void Registry::persist() {
  // A refusal is recorded like an I/O error and the file is not touched; the change stays in
  // memory, marked dirty.
  if (write_gate_ && !write_gate_()) {
    write_error_ = std::make_error_code(std::errc::io_error);
    dirty_ = true;
    return;
  }
  write_error_ = RegistryFile::write_atomically(file_, RegistryFile::serialize(roots_));
  dirty_ = static_cast<bool>(write_error_);
}

}  // namespace kp::registry
