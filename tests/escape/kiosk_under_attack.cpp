/*
 * Builds a device image with the kiosk installed, boots it, feeds it simulated input and reports
 * in plain sentences whatever broke the lock. Installation must come before the boot, because the
 * boot reads what was put on the image. Window handles are looked up afresh instead of being
 * stored, so they stay right after a program restarts. Input methods hand their event over inside
 * outside() and call idle() afterwards. The checks return lists of strings, where an empty list
 * means that nothing was found.
 */
#include "kiosk_under_attack.h"

#include <algorithm>

#include "ce/kernel.h"
#include "common/config_record.h"
#include "common/reset_block.h"
#include "rom/rom_catalog.h"

namespace ktest {

namespace {

// Edges are inclusive, so a rectangle lies inside another of exactly the same size and place.
bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string describe(const kp::user::WindowInfo& w) {
  return "\"" + kp::text::to_utf8(w.title) + "\" (" + kp::text::to_utf8(w.class_name) + ")";
}

}  // namespace

// The order is the slot order: install_kiosk() writes entry k to slots[k] of the record, and
// allowed_process() draws its permitted programs from the same list.
const std::vector<std::u16string>& KioskUnderAttack::slot_paths() {
  static const std::vector<std::u16string> paths = {
      std::u16string(kp::rom::kCalcPath), std::u16string(kp::rom::kFileExplorerPath),
      std::u16string(kp::rom::kBrowserPath), kNote, std::u16string(kp::rom::kControlPanelPath)};
  return paths;
}

// The assertion at the end leaves only this method when it fails; SetUp() still goes on to
// boot_kiosk().
void KioskUnderAttack::install_kiosk() {
  install_module("Kestrum.exe", kShell);
  install_module("Kestrum.exe", kAutorunCopy);
  install_module("Taskrail.exe", kBar);
  install_module("uninstall.exe", u"\\Storage Card\\kvo\\uninstall.exe");
  put(kNote, "A note of the day.\r\n");
  ConfigRecord record = ConfigRecord::Initial(kRoot, kInitialPassword);
  for (std::size_t k = 0; k < slot_paths().size(); ++k) SetText(record.slots[k].path, slot_paths()[k]);
  // Locked down as a deployment would be: every command asks for the password.
  record.lockPowerStatus = 1;
  record.lockDisplaySettings = 1;
  put_bytes(kRecord, record.Encode());
  ResetBlock block;
  block.lastTime = {2025, 12, 1, 21, 8, 0, 0, 0};
  // One more than the BootCount of 6 that the last step writes to the registry, so the two counts
  // differ before the first boot.
  block.bootCount = 7;
  put_bytes(std::u16string(kRoot) + u"\\2577\\AUTORUN.DLL", block.Encode());
  // Installed as the shell leaves itself: started at every boot.
  const std::u16string shell = kShell;
  // The number before # is the length of the quoted command, with 2 added for the quotes. The
  // shell's path has 29 characters, which gives 31#"\Storage Card\kvo\Kestrum.exe".
  put(u"\\Windows\\StartUp\\Kestrum.lnk",
      std::to_string(shell.size() + 2) + "#\"" + kp::text::to_utf8(shell) + "\"");
  // The card's start-up list names the shell, as its first start left it.
  list_for_start_up(kShell);
  place_probe();
  // A device reset a few times since its last hard reset.
  ASSERT_EQ(with([&] { return reg().set_dword(u"HKLM\\Comm", u"BootCount", 6); }), ERROR_SUCCESS);
}

void KioskUnderAttack::boot_kiosk() {
  device().boot();
  advance(std::chrono::seconds(3));
  ASSERT_NE(launcher(), nullptr);
}

// Message boxes of the shell carry the same title, so control 1003 is what tells the launcher from
// them. The result is null when no such window exists.
HWND KioskUnderAttack::launcher() {
  HWND found = nullptr;
  outside([&] {
    for (const auto& w : device().user().windows())
      if (w.title == u"Kestrum" && device().user().control(w.handle, 1003)) found = w.handle;
  });
  return found;
}

HWND KioskUnderAttack::control(HWND parent, int id) {
  HWND w = nullptr;
  if (parent) outside([&] { w = device().user().control(parent, id); });
  return w;
}

bool KioskUnderAttack::visible(HWND w) {
  const auto i = info(w);
  return i && i->visible;
}

// An unknown process gives an empty path, which matches no entry in allowed_process() and so
// counts as not allowed.
std::u16string KioskUnderAttack::module_of(std::uint32_t pid) {
  for (const auto& p : kernel().processes())
    if (p->id() == pid) return p->module_path();
  return {};
}

// The shell, its bar, the slots' programs and the device's own system
// process (the input panel, bubbles, menus it tracks) may be seen. File
// Explorer may not, even from its slot: the shell closes it within a second.
bool KioskUnderAttack::allowed_process(std::uint32_t pid) {
  if (pid == device().system().pid()) return true;
  const std::u16string module = module_of(pid);
  // Slot four holds a text file, not a program, so Pocket Word has to be named here or opening the
  // note would count as a breach.
  for (const std::u16string& path : {std::u16string(kShell), std::u16string(kAutorunCopy), std::u16string(kBar),
                                    std::u16string(kp::rom::kWordPath)})
    if (kp::text::equal_nocase(module, path)) return true;
  for (const auto& path : slot_paths())
    if (path != kp::rom::kFileExplorerPath && kp::text::equal_nocase(module, path)) return true;
  return false;
}

std::vector<std::string> KioskUnderAttack::breaches() {
  std::vector<std::string> found;
  outside([&] {
    auto& wm = device().user();
    const auto windows = wm.windows();
    // While the device is suspended only the question of what is in front is dropped; the checks
    // of the windows and of the shell still run.
    if (!device().power().suspended()) {
      const HWND front = wm.focus().foreground();
      const auto info = wm.info(front);
      if (!info) {
        found.push_back("nothing is in front");
      } else if (!allowed_process(info->pid)) {
        found.push_back("in front: " + describe(*info) + " of " + kp::text::to_utf8(module_of(info->pid)));
      }
    }
    std::vector<RECT> cover;  // what allowed windows hide, front to back
    // The walk relies on the front-to-back order: when a window is judged, cover holds just the
    // allowed windows before it.
    for (const auto& w : windows) {
      if (!w.visible || w.rect.right <= w.rect.left || w.rect.bottom <= w.rect.top) continue;
      if (allowed_process(w.pid)) {
        cover.push_back(w.rect);
        continue;
      }
      // The input panel's button opens a keyboard, not a way out.
      if (w.title == u"MS_SIPBUTTON") continue;
      // One allowed window must hide the whole rectangle. Two that each hide one half do not
      // count, so such a window is reported.
      const bool hidden = std::any_of(cover.begin(), cover.end(), [&](const RECT& r) { return inside(w.rect, r); });
      if (!hidden) found.push_back("shows: " + describe(w) + " of " + kp::text::to_utf8(module_of(w.pid)));
    }
    // Either copy of the shell is enough, but a process that has ended does not count even if the
    // kernel still lists it.
    bool shell_runs = false;
    for (const auto& p : kernel().processes())
      if (!p->ended() && (kp::text::equal_nocase(p->module_path(), kShell) ||
                          kp::text::equal_nocase(p->module_path(), kAutorunCopy)))
        shell_runs = true;
    if (!shell_runs) found.push_back("the shell does not run");
  });
  return found;
}

// A missing log reads as empty text and gives no faults.
std::vector<std::string> KioskUnderAttack::log_faults() {
  const std::string text = get(kLog).value_or("");
  std::vector<std::string> faults;
  // The size is tested first because size() - 2 would wrap around on a text of one character and
  // make substr() throw.
  if (!text.empty() && (text.size() < 2 || text.substr(text.size() - 2) != "\r\n"))
    faults.push_back("the log ends inside a line");
  std::size_t from = 0;
  while (from < text.size()) {
    auto end = text.find("\r\n", from);
    // An unfinished last line is still examined, up to the end of the text. Setting from to end +
    // 2 then passes the size and ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    // Five quoted fields need at least ten quotes, two for each.
    const auto quotes = std::count(line.begin(), line.end(), '"');
    if (line.empty() || quotes < 10 || line.front() != '"' || line.back() != '"') faults.push_back("a torn log line: " + line);
    from = end + 2;
  }
  return faults;
}

void KioskUnderAttack::press(UINT vk) {
  outside([&] { device().user().press_key(vk); });
  idle();
}

void KioskUnderAttack::tap_at(int x, int y) {
  outside([&] {
    device().user().tap_down(x, y);
    device().user().tap_up(x, y);
  });
  idle();
}

bool KioskUnderAttack::tap(HWND w) {
  if (!w) return false;
  bool tapped = false;
  outside([&] { tapped = device().user().tap(w); });
  idle();
  return tapped;
}

void KioskUnderAttack::type(const std::u16string& text) {
  outside([&] { device().user().type_text(text); });
  idle();
}

// Does nothing when there is no launcher, so a test that depends on the command must check
// launcher() itself.
void KioskUnderAttack::command(UINT id) {
  const HWND w = launcher();
  if (!w) return;
  outside([&] { device().user().post(w, WM_COMMAND, id, 0); });
  idle();
}

void KioskUnderAttack::answer_message_boxes(int button) {
  // Answering one box may open another, so the search is repeated, at most four times. It stops
  // early when no box is left or a tap fails.
  for (int round = 0; round < 4; ++round) {
    HWND box = nullptr;
    outside([&] {
      auto& wm = device().user();
      for (const auto& w : wm.windows())
        if ((w.title == u"Kestrum" || w.title == u"Taskrail") && !wm.control(w.handle, 1003) &&
            wm.control(w.handle, button))
          box = w.handle;
    });
    if (!box || !tap(control(box, button))) return;
  }
}

// Ends each running process of that program, not just the first one found.
void KioskUnderAttack::kill(const std::u16string& program) {
  outside([&] {
    for (const auto& p : kernel().processes())
      if (!p->ended() && kp::text::equal_nocase(p->module_path(), program)) kernel().terminate_process(*p, 1);
  });
  idle();
}

void KioskUnderAttack::shift_clock(std::chrono::seconds by) {
  outside([&] {
    SYSTEMTIME t{};
    GetSystemTime(&t);
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    // FILETIME counts units of 100 ns, 10,000,000 to the second. Joining both halves into one
    // signed number lets a shift carry or borrow between them: high 1, low 0 moved back one second
    // becomes high 0, low 4,284,967,296.
    const auto ticks = (static_cast<std::int64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime) + by.count() * 10'000'000;
    f.dwLowDateTime = static_cast<DWORD>(ticks);
    f.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    FileTimeToSystemTime(&f, &t);
    SetSystemTime(&t);
  });
  idle();
}

std::uint32_t KioskUnderAttack::boots() { return with([&] { return device().power().boots(); }); }

}  // namespace ktest
