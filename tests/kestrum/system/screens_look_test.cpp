// Every screen of the kiosk that scripts/screens puts in its gallery, built
// here the same way on a simulated device with six slots, and looked at by
// program: each text drawn into a window of the kiosk lies within its
// control, no two controls overlap unless their template lays them so, and
// every pixel of the screen shows something a window drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "resources/admin_resources.h"
#include "resources/bar_resources.h"
#include "ce/commctrl.h"
#include "ce/tabs.h"
#include "controls/controls_room.h"
#include "kiosk_fixture.h"
#include "launcher_driver.h"
#include "resources/launcher_resources.h"
#include "resources/resource_ids.h"
#include "resources/uninstall_resources.h"

namespace {

// The prepared record is locked with this password and guarded() types it back; the wrong_password
// screen types another one on purpose.
const std::u16string kPassword = u"2468";
const std::u16string kNotes = u"\\My Documents\\Delivery notes.txt";

// Controls that their own template lays over one another (a group box and
// what it frames, neighbours sharing a unit): pairs of control ids.
std::set<std::pair<int, int>> TemplateOverlaps() {
  // The pairs hold control ids without their dialog, so one set serves the windows of all the
  // tables listed here.
  std::set<std::pair<int, int>> pairs;
  for (const kp::res::ResourceTable* table :
       {&LauncherResources(), &PasswordResources(), &ConfigurationResources(), &SettingsResources(),
        &FileBrowserResources(), &SupervisionResources(), &BarResources(), &UninstallResources()}) {
    for (const kp::res::Dialog& d : table->dialogs)
      for (const auto& a : d.items)
        for (const auto& b : d.items) {
          // Items are told apart by address, not by id, so two items that share an id are still
          // compared with each other.
          if (&a == &b) continue;
          // The comparisons are strict, so items that only touch do not meet: with a.x 0, a.cx 10
          // and b.x 10, 10 < 10 is false. Both loops run over all items, so a pair goes in as (a,
          // b) and as (b, a), and a lookup may ask in either order.
          const bool meet = a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
          // The cast brings an id to the same signed form as in the lookup of expect_clean_screen,
          // so 65535 and -1 count as one id.
          if (meet) pairs.emplace(static_cast<short>(a.id), static_cast<short>(b.id));
        }
  }
  return pairs;
}

std::string Utf8(const std::u16string& s) { return kp::text::to_utf8(s); }
std::string Describe(const RECT& r) {
  std::ostringstream o;
  o << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
  return o.str();
}

// Brings the kiosk up with six filled slots, offers ways to reach its screens and judges what is
// then shown. The ways are public because the functions in kScreens call them from outside the
// class.
class ScreensLookTest : public ktest::KioskFixture {
 public:
  // What the ways to the screens below use.
  using KioskFixture::control;
  using KioskFixture::launcher;
  using KioskFixture::pass;
  using KioskFixture::root;
  using KioskFixture::start;
  using KioskFixture::tap;
  using KestrumDeviceFixture::outside;
  ktest::LauncherDriver menu{*this};

  void SetUp() override {
    // The base has already booted the device and written a record with one slot, but has not
    // started the shell. The files and the six-slot record below therefore have to be in place
    // before start_shell().
    KioskFixture::SetUp();
    install_module("uninstall.exe", root + u"\\kvo\\uninstall.exe");
    install_module("ControlsDemo.exe", u"\\Windows\\ControlsDemo.exe");
    put(kNotes, "Round 14: 32 stops\r\n");
    ConfigRecord record = ConfigRecord::Initial(root, kPassword);
    const std::u16string slots[] = {calcPath, u"\\Windows\\pword.exe", u"\\Windows\\iexplore.exe", kNotes,
                                    u"\\Windows\\fexplore.exe", u"\\Windows\\ControlsDemo.exe"};
    // Fills the slots at index 0 to 5; index 6 stays free for add_missing_slot().
    for (std::size_t k = 0; k < std::size(slots); ++k) SetText(record.slots[k].path, slots[k]);
    put_bytes(recordPath, record.Encode());
    outside([&] { device().battery().set_percent(100); });
    start_shell();
    ASSERT_NE(launcher(), nullptr);
    pass(std::chrono::seconds(2));
  }

  void tap_at(POINT p) {
    // The point is in screen pixels and the tap goes to whatever lies there, which suits menu
    // entries and tabs that are no windows of their own.
    outside([&] {
      device().user().tap_down(p.x, p.y);
      device().user().tap_up(p.x, p.y);
    });
    idle();
  }
  // The windows of the kiosk's own programs, front to back.
  std::vector<kp::user::WindowInfo> kiosk_windows() {
    std::vector<kp::user::WindowInfo> out;
    outside([&] {
      std::set<std::uint32_t> ours;
      for (const auto& p : kernel().processes())
        if (!p->ended() && p->module_path().starts_with(root + u"\\kvo\\")) ours.insert(p->id());
      for (const auto& w : device().user().windows())
        if (w.visible && ours.count(w.pid)) out.push_back(w);
    });
    return out;
  }

  // Every window paints again while the drawn texts are watched.
  std::vector<kp::gdi::DrawnText> repaint_watching_texts() {
    std::vector<kp::gdi::DrawnText> texts;
    // The handles are collected before anything is repainted, because the repainting below runs on
    // the device while the window list is read from outside it.
    std::vector<HWND> all;
    outside([&] {
      for (const auto& w : device().user().windows()) {
        all.push_back(w.handle);
        for (const auto& c : device().user().children(w.handle)) all.push_back(c.handle);
      }
      device().gdi().watch_texts([&](const kp::gdi::DrawnText& t) { texts.push_back(t); });
    });
    run_on_device([&] {
      for (HWND h : all) {
        // This only marks the client area for painting; the WM_PAINT messages are handled later,
        // so idle() has to come before the watcher is taken off.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        // SWP_FRAMECHANGED has the frame worked out and drawn again, which invalidating the client
        // area does not do. The other flags keep position, size, order and activation as they
        // were.
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    });
    idle();
    // The watcher writes into the local vector by reference, so it must be gone before this
    // function returns.
    outside([&] { device().gdi().watch_texts(nullptr); });
    return texts;
  }

 protected:
  void expect_clean_screen() {
    const auto texts = repaint_watching_texts();
    const auto windows = kiosk_windows();
    ASSERT_FALSE(windows.empty());
    // A drawn text names the window it was drawn in, often a child control, so the children belong
    // in this set as well.
    std::set<HWND> ours;
    for (const auto& w : windows) {
      ours.insert(w.handle);
      outside([&] {
        for (const auto& c : device().user().children(w.handle)) ours.insert(c.handle);
      });
    }
    // The list and tree views scroll their rows: the last one may lie partly
    // out of view.
    std::set<HWND> scrolling;
    for (HWND h : ours)
      if (const auto i = info(h); i && (i->class_name == WC_LISTVIEWW || i->class_name == WC_TREEVIEWW))
        scrolling.insert(h);
    int seen = 0;
    for (const auto& t : texts) {
      if (!ours.count(t.window)) continue;
      ++seen;
      // A text may reach the edge of its room but not pass it: with a room ending at 100, an
      // extent ending at 100 fits and one ending at 101 does not. Scrolling views are excused only
      // from the vertical check; their texts must still fit across.
      const bool across = t.extent.left >= t.room.left && t.extent.right <= t.room.right;
      const bool down = t.extent.top >= t.room.top && t.extent.bottom <= t.room.bottom;
      const bool inside = across && (down || scrolling.count(t.window));
      EXPECT_TRUE(inside) << "\"" << Utf8(t.text) << "\" drawn at " << Describe(t.extent) << " has room "
                          << Describe(t.room) << " in " << Utf8(info(t.window) ? info(t.window)->class_name : u"");
    }
    // Without this check a repaint that drew no text at all would pass the loop above.
    EXPECT_GT(seen, 0) << "the kiosk's windows drew their texts (" << texts.size() << " texts drawn, " << windows.size()
                       << " windows of the kiosk, front: " << Utf8(windows.front().title) << " "
                       << Utf8(windows.front().class_name) << " " << Describe(windows.front().rect) << ")";

    // Built once per test process, since the templates are the same for each screen.
    static const auto allowed = TemplateOverlaps();
    for (const auto& w : windows) {
      std::vector<kp::user::WindowInfo> kids;
      outside([&] { kids = device().user().children(w.handle); });
      for (std::size_t i = 0; i < kids.size(); ++i)
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
          const auto &a = kids[i], &b = kids[j];
          // Only visible siblings are compared; a control always lies over the parent that
          // contains it.
          if (!a.visible || !b.visible || a.parent != b.parent) continue;
          const bool meet = a.rect.left < b.rect.right && b.rect.left < a.rect.right && a.rect.top < b.rect.bottom &&
                            b.rect.top < a.rect.bottom;
          if (!meet || allowed.count({static_cast<short>(a.id), static_cast<short>(b.id)})) continue;
          // A failure that does not end the test, so one run reports all the overlaps of a screen.
          ADD_FAILURE() << "in \"" << Utf8(w.title) << "\" control " << a.id << " (" << Utf8(a.class_name) << " "
                        << Describe(a.rect) << ") overlaps control " << b.id << " (" << Utf8(b.class_name) << " "
                        << Describe(b.rect) << ")";
        }
    }

    const std::int64_t undrawn = with([&] { return device().user().screen().undrawn_pixels(); });
    EXPECT_EQ(undrawn, 0) << "pixels of the screen that no window drew";
  }

 public:
  // --- The ways to the screens ---
  void turn() {
    outside([&] { device().user().set_orientation(true); });
    pass(std::chrono::seconds(2));
  }
  void program_in_front() {
    // 1003 is the first slot's button, the same id by which launcher() knows its window; that slot
    // holds the calculator.
    tap(control(launcher(), 1003));
    pass(std::chrono::seconds(3));
    ASSERT_TRUE(visible(bar()));
  }
  // Changes only the record on the card and keeps its other slots, so it must run before the bar's
  // start menu is opened.
  void add_missing_slot() {
    ConfigRecord record = ConfigRecord::Decode(ToRecordBytes(get(recordPath).value()));
    SetText(record.slots[6].path, u"\\Windows\\missing.exe");
    put_bytes(recordPath, record.Encode());
  }
  static ConfigRecord::Bytes ToRecordBytes(const std::string& file) {
    ConfigRecord::Bytes bytes{};
    // A shorter file leaves the remaining bytes zero and a longer one is cut at the record's size,
    // so the copy stays within both.
    std::copy_n(file.begin(), std::min(file.size(), bytes.size()), bytes.begin());
    return bytes;
  }
  // The start menu must already be open. The last menu shown is searched for an entry that begins
  // with the given text; with none, the position stays empty and the assertion below stops before
  // it is read.
  void tap_start_entry(const std::u16string& start) {
    std::optional<RECT> at;
    outside([&] {
      const auto shown = device().basic_controls().tracker().shown();
      if (shown.empty()) return;
      for (const auto& item : shown.back().items)
        if (item.text.starts_with(start)) at = item.rect;
    });
    ASSERT_TRUE(at) << Utf8(start) << " is in the start menu";
    tap_at({(at->left + at->right) / 2, (at->top + at->bottom) / 2});
    pass(std::chrono::seconds(1));
  }
  void tap_bar_button(int id) {
    tap(control(bar(), id));
    pass(std::chrono::seconds(1));
  }
  // Hides the fixture's open_menu(), which returns the entries of a menu; this one opens the
  // launcher's menu by tapping, and choose() below takes an entry's text instead of its index.
  void open_menu() {
    menu.tap_menu_button();
    pass(std::chrono::seconds(1));
  }
  void choose(const std::u16string& entry) {
    open_menu();
    menu.tap_menu_entry(entry);
    pass(std::chrono::seconds(1));
  }
  // The menu's entry, then, when it asks, the password and OK in the
  // "Lockword" dialog.
  void guarded(const std::u16string& entry, const std::u16string& password) {
    choose(entry);
    const HWND gate = find(u"", u"Lockword");
    if (!gate) return;  // a command the record leaves unlocked
    // The tap puts the focus in the password field, so the typed text lands there.
    tap(control(gate, IDC_PASSWORD));
    outside([&] { device().user().type_text(password); });
    pass(std::chrono::milliseconds(500));
    tap(control(gate, IDOK));
    pass(std::chrono::seconds(1));
  }
  void open_configuration() {
    guarded(u"Configuration", kPassword);
    pass(std::chrono::seconds(1));
    // A refused password would leave this sheet missing, and show_page() needs it.
    ASSERT_NE(find(u"", u"Configuration"), nullptr);
  }
  // The index counts from 0, so page 2 of the gallery is index 1.
  void show_page(int index) {
    const HWND sheet = find(u"", u"Configuration");
    HWND tabs = nullptr;
    outside([&] {
      for (const auto& c : device().user().children(sheet))
        if (c.class_name == WC_TABCONTROLW) tabs = c.handle;
    });
    ASSERT_NE(tabs, nullptr);
    RECT r{};
    run_on_device([&] { SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)); });
    const RECT at = info(tabs)->rect;
    // The item's rectangle is relative to the tab control, so the control's screen position is
    // added. A tab at 50 to 100 across and 0 to 20 down, in a control at 0,26, is tapped at 75,36.
    tap_at({at.left + (r.left + r.right) / 2, at.top + (r.top + r.bottom) / 2});
  }
};

struct Screen {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Starts from the launcher as SetUp leaves it, on a fresh fixture, so no screen depends on the
  // one before it.
  std::function<void(ScreensLookTest&)> reach;
};

class EveryScreen : public ScreensLookTest, public ::testing::WithParamInterface<Screen> {};

const Screen kScreens[] = {
    {"launcher_portrait", [](ScreensLookTest&) {}},
    {"launcher_landscape",
     [](ScreensLookTest& t) {
       t.turn();
     }},
    {"bar_over_a_program", [](ScreensLookTest& t) { t.program_in_front(); }},
    {"bar_start_menu",
     [](ScreensLookTest& t) {
       t.program_in_front();
       t.tap_bar_button(IDC_BAR_START);
     }},
    {"bar_task_menu",
     [](ScreensLookTest& t) {
       t.program_in_front();
       t.tap_bar_button(IDC_BAR_KEYBOARD);
     }},
    {"bar_landscape",
     [](ScreensLookTest& t) {
       // The program comes first and the turn second, so the bar is already showing when the
       // screen changes its shape.
       t.program_in_front();
       t.turn();
     }},
    {"bar_cannot_run",
     [](ScreensLookTest& t) {
       // The bar reads the record at each opening of its start menu.
       t.add_missing_slot();
       t.program_in_front();
       t.tap_bar_button(IDC_BAR_START);
       t.tap_start_entry(u"missing");
       ASSERT_NE(t.message_box(u"Can't run \\Windows\\missing.exe"), nullptr);
     }},
    {"launcher_menu", [](ScreensLookTest& t) { t.open_menu(); }},
    {"password_dialog", [](ScreensLookTest& t) { t.choose(u"Configuration"); }},
    {"wrong_password", [](ScreensLookTest& t) { t.guarded(u"Configuration", u"1111"); }},
    {"configuration_page_1", [](ScreensLookTest& t) { t.open_configuration(); }},
    {"configuration_page_2",
     [](ScreensLookTest& t) {
       t.open_configuration();
       t.show_page(1);
     }},
    {"configuration_page_3",
     [](ScreensLookTest& t) {
       t.open_configuration();
       t.show_page(2);
     }},
    {"settings_list", [](ScreensLookTest& t) { t.guarded(u"Settings", kPassword); }},
    {"file_browser",
     [](ScreensLookTest& t) {
       t.guarded(u"Aplications", kPassword);
       t.tap(t.control(t.launcher(), 1010));
       t.pass(std::chrono::seconds(1));
     }},
    {"no_script", [](ScreensLookTest& t) { t.guarded(u"Run Scripts", kPassword); }},
    {"exit_question",
     [](ScreensLookTest& t) {
       // The question comes before the Lockword dialog, so this way needs no password.
       t.menu.tap_tool(32807);
       t.pass(std::chrono::seconds(1));
     }},
    {"uninstaller",
     [](ScreensLookTest& t) {
       ASSERT_TRUE(t.start(t.root + u"\\kvo\\uninstall.exe").process);
       t.pass(std::chrono::seconds(2));
     }},
};

TEST_P(EveryScreen, ShowsItsTextsWholeItsControlsApartAndNoHole) {
  GetParam().reach(*this);
  // A fatal assertion in a way leaves only that function, so control still returns here; the look
  // at the screen is skipped because the wrong screen would be judged.
  if (HasFatalFailure()) return;
  expect_clean_screen();
}

INSTANTIATE_TEST_SUITE_P(Gallery, EveryScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
