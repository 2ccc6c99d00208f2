/*
 * Works the launcher the way a hand on the screen would, by finding what is drawn and tapping its
 * middle. Windows, bar buttons and menu entries are looked up anew for each action, inside the
 * fixture's outside(), and the result is carried out of the lambda so that assertions run in the
 * method itself. Each tap ends with idle(), which lets the device react before the next lookup. A
 * guarded command builds on these steps: menu, entry, password dialog, OK.
 */
#include "launcher_driver.h"

#include "controls/controls_room.h"
#include "resources/resource_ids.h"

namespace ktest {

namespace {
// Halves are cut to whole pixels: left 10 and right 31 give 20.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
}  // namespace

// The first slot button tells the main window from message boxes with the same title; the result
// is null when no window has both.
HWND LauncherDriver::launcher() {
  HWND found = nullptr;
  f_.outside([&] {
    for (const auto& w : f_.device().user().windows())
      if (!found && w.title == u"Kestrum" && f_.device().user().control(w.handle, IDC_SLOT_BUTTONS[0])) found = w.handle;
  });
  return found;
}

std::vector<std::u16string> LauncherDriver::bar_entries() {
  std::vector<std::u16string> entries;
  const HWND owner = launcher();
  f_.outside([&] {
    auto& bars = f_.device().basic_controls().menu_bars();
    for (const auto& b : bars.buttons(bars.find(owner))) {
      // Digits are plain ASCII, so copying them char by char into UTF-16 is exact: command 40
      // becomes u"40".
      const std::string command = std::to_string(b.command);
      entries.push_back(b.kind == kp::controls::MenuBarButton::Kind::Menu ? b.text
                                                                          : std::u16string(command.begin(), command.end()));
    }
  });
  return entries;
}

// With `menu` set, `command` is ignored. The result stays empty when no button fits, and the last
// one wins when several do.
std::optional<RECT> LauncherDriver::bar_button(bool menu, UINT command) {
  const HWND owner = launcher();
  std::optional<RECT> at;
  f_.outside([&] {
    auto& bars = f_.device().basic_controls().menu_bars();
    for (const auto& b : bars.buttons(bars.find(owner))) {
      const bool isMenu = b.kind == kp::controls::MenuBarButton::Kind::Menu;
      if (menu ? isMenu : (b.kind == kp::controls::MenuBarButton::Kind::Tool && b.command == command)) at = b.rect;
    }
  });
  return at;
}

void LauncherDriver::tap_menu_button() {
  const auto at = bar_button(true, 0);
  ASSERT_TRUE(at) << "the bar has its menu";
  tap_at(Centre(*at));
}

void LauncherDriver::tap_tool(UINT command) {
  const auto at = bar_button(false, command);
  ASSERT_TRUE(at) << "the bar has " << command;
  tap_at(Centre(*at));
}

void LauncherDriver::tap_menu_entry(const std::u16string& text) {
  std::optional<RECT> at;
  f_.outside([&] {
    const auto shown = f_.device().basic_controls().tracker().shown();
    // Leaves only the lambda; `at` stays empty and the ASSERT below reports the missing entry.
    if (shown.empty()) return;
    for (const auto& item : shown.back().items)
      if (item.text == text) at = item.rect;
  });
  ASSERT_TRUE(at) << kp::text::to_utf8(text) << " is in the open menu";
  tap_at(Centre(*at));
}

void LauncherDriver::run_guarded(const std::u16string& entry, const std::u16string& password) {
  tap_menu_button();
  tap_menu_entry(entry);
  const HWND gate = f_.find(u"", u"Lockword");
  ASSERT_NE(gate, nullptr) << "the password is asked for";
  HWND field = nullptr, ok = nullptr;
  f_.outside([&] {
    field = f_.device().user().control(gate, IDC_PASSWORD);
    ok = f_.device().user().control(gate, IDOK);
  });
  // type_text() names no window, so the field is tapped first to take the focus.
  tap(field);
  f_.outside([&] { f_.device().user().type_text(password); });
  f_.idle();
  tap(ok);
}

void LauncherDriver::tap(HWND w) {
  ASSERT_NE(w, nullptr);
  bool tapped = false;
  f_.outside([&] { tapped = f_.device().user().tap(w); });
  ASSERT_TRUE(tapped);
  f_.idle();
}

void LauncherDriver::tap_at(POINT p) {
  f_.outside([&] {
    f_.device().user().tap_down(p.x, p.y);
    f_.device().user().tap_up(p.x, p.y);
  });
  f_.idle();
}

}  // namespace ktest
