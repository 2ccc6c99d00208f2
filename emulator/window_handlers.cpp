// windows, controls, close.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/text.h"
#include "ce/basic_controls.h"
#include "ce/user.h"
#include "device_session.h"
#include "handler_table.h"

namespace kp::emulator {

namespace {

nlohmann::json rect_json(const RECT& r) {
  return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

// Gives "0,26-240,320" for left 0, top 26, right 240, bottom 320. The casts match %ld whatever
// type the fields have.
std::string rect_text(const RECT& r) {
  char b[64];
  std::snprintf(b, sizeof b, "%ld,%ld-%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return b;
}

// Pads to eight hex digits, 0x1234 as 0x00001234; a wider handle prints in full.
std::string handle_text(HWND h) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%08llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(h)));
  return b;
}

std::string flags(bool visible, bool enabled) { return std::string(visible ? "V" : "-") + (enabled ? "E" : "-"); }

// Copies everything it needs inside on_device and formats afterwards, so building the text holds
// no device objects.
Reply windows(DeviceSession& s, const Arguments& a, const std::string&) {
  struct Row {
    user::WindowInfo info;
    std::string module;
  };
  std::vector<Row> rows;
  s.on_device([&] {
    for (auto& w : s.device().user().windows()) {
      // Looked up before w is moved from. A window whose process is not found still gets a row,
      // with an empty module.
      auto p = s.device().kernel().find_process(w.pid);
      rows.push_back({std::move(w), p ? text::to_utf8(p->module_path()) : std::string()});
    }
  });
  if (a.flag("--json")) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : rows) {
      const auto& w = r.info;
      // A plain number here, while the table prints the same handle in hexadecimal.
      out.push_back({{"handle", reinterpret_cast<std::uintptr_t>(w.handle)},
                     {"pid", w.pid},
                     {"module", r.module},
                     {"class", text::to_utf8(w.class_name)},
                     {"title", text::to_utf8(w.title)},
                     {"visible", w.visible},
                     {"enabled", w.enabled},
                     {"rect", rect_json(w.rect)},
                     {"topmost", w.topmost},
                     {"foreground", w.foreground}});
    }
    return Reply::ok(out.dump(2) + "\n");
  }
  std::string out = "HANDLE      PID      STATE  RECT            CLASS / TITLE / MODULE\n";
  for (const auto& r : rows) {
    const auto& w = r.info;
    char pid[16];
    std::snprintf(pid, sizeof pid, "%-8u", w.pid);
    // Four fixed places: a visible, enabled foreground window that is not topmost reads "VE-F".
    std::string state = flags(w.visible, w.enabled) + (w.topmost ? "T" : "-") + (w.foreground ? "F" : "-");
    std::string rect = rect_text(w.rect);
    // Pads to 15 columns but never cuts: "0,0-240,320" gains four spaces, and a longer rectangle
    // pushes its row to the right.
    rect.resize(std::max<std::size_t>(rect.size(), 15), ' ');
    out += handle_text(w.handle) + "  " + pid + " " + state + "   " + rect + " " + text::to_utf8(w.class_name) +
           " \"" + text::to_utf8(w.title) + "\" " + r.module + "\n";
  }
  return Reply::ok(out);
}

// The front-most top-level window with exactly that title.
HWND find_titled(DeviceSession& s, const std::string& title) {
  return s.device().user().find_window(u"", text::from_utf8(title));
}

Reply controls(DeviceSession& s, const Arguments& a, const std::string&) {
  // Kept apart from children, because a window without any children is a success with an empty
  // list, not a missing window.
  bool found = false;
  std::vector<user::WindowInfo> children;
  s.on_device([&] {
    // Looked up and used within one on_device call, so the handle is not carried over to a later
    // one.
    HWND w = find_titled(s, a.at(0));
    if (!w) return;
    found = true;
    // The masking below changes these copies, not the windows, and comes before either output is
    // built, so JSON and table both show the stars. The length stays: "abcd" becomes "****".
    children = s.device().user().children(w);
    // What is typed into a password field shows as the field shows it.
    for (auto& c : children)
      if (text::equal_nocase(c.class_name, u"EDIT") && (GetWindowLongW(c.handle, GWL_STYLE) & ES_PASSWORD))
        c.title.assign(c.title.size(), u'*');
  });
  if (!found) return Reply::fail("controls: no window titled '" + a.at(0) + "'");
  if (a.flag("--json")) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& c : children)
      out.push_back({{"id", c.id},
                     {"class", text::to_utf8(c.class_name)},
                     {"text", text::to_utf8(c.title)},
                     {"visible", c.visible},
                     {"enabled", c.enabled},
                     {"rect", rect_json(c.rect)}});
    return Reply::ok(out.dump(2) + "\n");
  }
  std::string out = "ID       STATE  RECT            CLASS / TEXT\n";
  for (const auto& c : children) {
    char id[16];
    std::snprintf(id, sizeof id, "%-8d", c.id);
    std::string rect = rect_text(c.rect);
    rect.resize(std::max<std::size_t>(rect.size(), 15), ' ');
    out += std::string(id) + " " + flags(c.visible, c.enabled) + "     " + rect + " " + text::to_utf8(c.class_name) +
           " \"" + text::to_utf8(c.title) + "\"\n";
  }
  return Reply::ok(out);
}

Reply close(DeviceSession& s, const Arguments& a, const std::string&) {
  // Two flags, so that a missing window and a refused message give different errors; both are set
  // on the device and read after on_device returns.
  bool found = false, posted = false;
  s.on_device([&] {
    HWND w = find_titled(s, a.at(0));
    found = w != nullptr;
    if (w) posted = s.device().user().post(w, WM_CLOSE, 0, 0);
  });
  if (!found) return Reply::fail("close: no window titled '" + a.at(0) + "'");
  if (!posted) return Reply::fail("close: the window '" + a.at(0) + "' took no message");
  return Reply::ok();
}

}  // namespace

// The table calls every handler with the same three parameters, which is why each takes a string
// it leaves unnamed. The names must match those in add_window_commands.
void add_window_handlers(HandlerTable& t) {
  t.add("windows", windows);
  t.add("controls", controls);
  t.add("close", close);
}

}  // namespace kp::emulator
