// reg get, reg set.
#include <cstdio>

#include "base/text.h"
#include "device_session.h"
#include "handler_table.h"
#include "registry/key_path.h"

namespace kp::emulator {

namespace {

// Short names for the listing's type column; a type without one keeps its number, so 11 prints as
// type11.
std::string type_name(DWORD type) {
  switch (type) {
    case REG_SZ: return "sz";
    case REG_EXPAND_SZ: return "expand_sz";
    case REG_BINARY: return "binary";
    case REG_DWORD: return "dword";
    case REG_MULTI_SZ: return "multi_sz";
    default: return "type" + std::to_string(type);
  }
}

// DWORDs in decimal, strings as their text, anything else as hex bytes.
std::string data_text(const registry::Value& v) {
  // A dword value whose data is not four bytes long falls through to the hex dump, which keeps the
  // indexes below in range.
  if (v.type == REG_DWORD && v.data.size() == 4) {
    // The bytes are stored lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513.
    const DWORD d = static_cast<DWORD>(v.data[0]) | static_cast<DWORD>(v.data[1]) << 8 |
                    static_cast<DWORD>(v.data[2]) << 16 | static_cast<DWORD>(v.data[3]) << 24;
    return std::to_string(d);
  }
  if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
    // Strings are UTF-16 with the low byte first. The loop takes whole pairs, so an odd last byte
    // is ignored, and the terminating zeros are cut before conversion: 41 00 00 00 prints as A.
    std::u16string s;
    for (std::size_t i = 0; i + 1 < v.data.size(); i += 2)
      s += static_cast<char16_t>(v.data[i] | v.data[i + 1] << 8);
    while (!s.empty() && s.back() == u'\0') s.pop_back();
    return text::to_utf8(s);
  }
  std::string out;
  // Room for two hex digits and the terminating zero, as each byte is formatted by itself.
  char b[4];
  for (BYTE c : v.data) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// The root is the text before the first backslash: HKLM, HKEY_LOCAL_MACHINE...
std::optional<Reply> unknown_root(const Arguments& a) {
  // Returns a reply only when the key path does not parse; nothing means the caller may go on.
  if (registry::parse_key_path(text::from_utf8(a.at(1)))) return std::nullopt;
  // Without a backslash find returns npos and substr keeps the whole text, so both XYZ and
  // XYZ\Comm are reported as XYZ.
  const std::string root = a.at(1).substr(0, a.at(1).find('\\'));
  return Reply::fail("reg " + a.at(0) + ": '" + root +
                     "' is no root key (HKLM, HKCU, HKCR, HKU or their HKEY_ names)");
}

Reply reg(DeviceSession& s, const Arguments& a, const std::string&) {
  // Done before any access, so a mistyped root is told apart from a key that does not exist under
  // a good one.
  if (auto refused = unknown_root(a)) return *refused;
  const std::u16string key = text::from_utf8(a.at(1));
  auto& r = s.device().registry();
  if (a.at(0) == "set") {
    std::optional<std::string> error;
    // The result is empty on success and otherwise holds the reason, which goes to the client as
    // it is.
    s.on_device([&] { error = r.set_from_text(key, text::from_utf8(a.at(2)), a.at(3), a.at(4)); });
    if (error) return Reply::fail("reg set: " + *error);
    return Reply::ok();
  }
  if (a.count() == 3) {
    std::optional<registry::Value> v;
    bool key_exists = false;
    s.on_device([&] {
      // Asking for the key's values shows whether the key exists at all, so a missing key and a
      // missing value get different messages.
      key_exists = r.values(key).has_value();
      v = r.value(key, text::from_utf8(a.at(2)));
    });
    if (!key_exists) return Reply::fail("reg get: no key " + a.at(1));
    if (!v) return Reply::fail("reg get: no value '" + a.at(2) + "' in " + a.at(1));
    return Reply::ok(data_text(*v) + "\n");
  }
  std::optional<std::vector<registry::Value>> values;
  std::optional<std::vector<std::u16string>> keys;
  s.on_device([&] {
    values = r.values(key);
    keys = r.sub_keys(key);
  });
  // Only values is tested, yet keys is dereferenced below as well, so the two lookups must agree
  // on whether the key exists. Both are made in the same call above.
  if (!values) return Reply::fail("reg get: no key " + a.at(1));
  std::string out;
  // The trailing backslash is what marks a line as a sub-key; value lines have tabs instead.
  for (const auto& k : *keys) out += text::to_utf8(k) + "\\\n";
  for (const auto& v : *values)
    out += (v.name.empty() ? std::string("(default)") : text::to_utf8(v.name)) + "\t" + type_name(v.type) + "\t" +
           data_text(v) + "\n";
  return Reply::ok(out);
}

}  // namespace

void add_registry_handlers(HandlerTable& t) {
  t.add("reg", reg);
}

}  // namespace kp::emulator
