// The administrator's commands as a test gives them: through the launcher's
// menu and the password dialog, as a user's taps would.
#include <chrono>

#include "admin/browser_driver.h"
#include "admin/launcher_driver.h"
#include "kiosk_under_attack.h"
#include "resources/resource_ids.h"
#include "resources/uninstall_resources.h"

using namespace std::chrono_literals;

namespace ktest {

namespace {
// The control whose check mark save_configuration flips.
constexpr int kEnableFileExplorerBox = 1053;
}

// The dialog must already be open with its password field in focus, since the text is typed before
// anything in it is tapped.
void KioskUnderAttack::give_password(const std::u16string& password) {
  type(password);
  tap(control(find(u"", u"Lockword"), IDOK));
}

// Returns false with the reason in trouble when the sheet or its toolbar is not there. The box is
// flipped, not set, so a second successful call puts it back.
bool KioskUnderAttack::save_configuration(const std::u16string& password) {
  command(ID_CONFIGURATION);
  give_password(password);
  const HWND sheet = find(u"", u"Configuration");
  if (!sheet) {
    // Gathers the titles and static texts of the visible windows, so that a message box standing
    // in the sheet's place shows up in the reason.
    std::string shown;
    outside([&] {
      for (const auto& w : device().user().windows())
        if (w.visible) {
          shown += " [" + kp::text::to_utf8(w.title) + "]";
          for (const auto& c : device().user().children(w.handle))
            if (c.class_name == u"STATIC" && !c.title.empty()) shown += " \"" + kp::text::to_utf8(c.title) + "\"";
        }
    });
    trouble = "no configuration sheet; on the screen:" + shown;
    return false;
  }
  HWND box = nullptr, toolbar = nullptr;
  outside([&] {
    for (const auto& c : device().user().children(sheet)) {
      if (c.id == kEnableFileExplorerBox && !box) box = c.handle;
      if (c.class_name == TOOLBARCLASSNAMEW) toolbar = c.handle;
    }
  });
  if (!toolbar) {
    trouble = "the sheet has no toolbar";
    return false;
  }
  RECT item{};
  // The messages write through a pointer to item, so the rectangle is read only after this call.
  run_on_device([&] {
    // The box's page may not have been made yet; the sheet saves all the same.
    if (box) {
      const LRESULT state = SendMessageW(box, BM_GETCHECK, 0, 0);
      SendMessageW(box, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    SendMessageW(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  });
  // The toolbar's first item is Ok.
  const RECT at = info(toolbar)->rect;
  // The item's rectangle is relative to the toolbar, so the toolbar's corner is added to its
  // middle: an item from 0 to 24 in a toolbar at 10 is tapped at 10 + 12 = 22.
  tap_at(at.left + (item.left + item.right) / 2, at.top + (item.top + item.bottom) / 2);
  advance(3s);
  return true;
}

// The old password is used twice, first to pass the gate and then in the dialog's own field.
// Success means that no Lockword dialog is left after OK.
bool KioskUnderAttack::change_password(const std::u16string& from, const std::u16string& to) {
  command(ID_CHANGE_PASSWORD);
  give_password(from);
  // The tap comes first to move the focus, or the text would go to the field before.
  const auto into = [&](int id, const std::u16string& text) {
    tap(control(find(u"", u"Lockword"), id));
    type(text);
  };
  into(IDC_PASSWORD, from);
  into(IDC_NEW_PASSWORD, to);
  into(IDC_CONFIRM_PASSWORD, to);
  tap(control(find(u"", u"Lockword"), IDOK));
  advance(2s);
  if (!find(u"", u"Lockword")) return true;
  trouble = "the password dialog stayed open after its OK";
  return false;
}

// Slots count from 1, so slot 1 is entry 0 of the button table. True means the steps went through;
// the saved slot is not read back.
bool KioskUnderAttack::assign_slot(const std::u16string& password, int slot, const std::u16string& folder,
                                   const std::u16string& file) {
  LauncherDriver menu{*this};
  BrowserDriver browser{*this};
  menu.run_guarded(u"Aplications", password);
  if (find(u"", u"Lockword")) {
    trouble = "the password dialog stayed open";
    return false;
  }
  tap(control(launcher(), IDC_SLOT_BUTTONS[static_cast<std::size_t>(slot - 1)]));
  if (!browser.browser()) {
    trouble = "the slot opened no File Open";
    return false;
  }
  browser.choose(folder, file);
  menu.tap_tool(ID_SAVE_SLOTS);
  advance(1s);
  return true;
}

// The assertions only leave this function, so a caller that goes on must check for a fatal failure
// itself.
void KioskUnderAttack::run_uninstaller() {
  auto started = start(u"\\Storage Card\\kvo\\uninstall.exe");
  ASSERT_TRUE(started.process) << started.detail;
  idle();
  HWND button = nullptr;
  outside([&] {
    for (const auto& w : device().user().windows())
      if (w.pid == started.process->id() && !button) button = device().user().control(w.handle, IDC_UNINSTALL);
  });
  ASSERT_NE(button, nullptr) << "the uninstaller's dialog";
  tap(button);
  advance(2s);
}

}  // namespace ktest
