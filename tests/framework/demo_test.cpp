// The demo program as a real module on the device: its resources come from
// its own table, its window shows every control, its menu bar and toolbar
// work, and the shell shows its own icon for its file.
#include <gtest/gtest.h>

#include "ce/aygshell.h"
#include "ce/menubar.h"
#include "controls/controls_fixture.h"
#include "controls/menu_bar_room.h"
#include "controls/menu_tracker.h"
#include "gdi/gdi.h"

namespace {

// The tests press kPush and read the program's reply from the text of kSummary.
constexpr int kSummary = 1015, kPush = 1011;

class DemoTest : public ctest::ControlsFixture {
 protected:
  // The module has to be installed before start() can find it by name. idle() lets the program run
  // until its window is up, so demo can be looked up. If that window is not there, demo is null,
  // which the first test checks.
  void SetUp() override {
    ControlsFixture::SetUp();
    install_module("ControlsDemo.exe", u"\\Windows\\ControlsDemo.exe");
    ASSERT_TRUE(start(u"ControlsDemo").process);
    idle();
    demo = window(u"Controls");
  }
  // Finds the menu bar through the window it belongs to and copies its buttons out, so the tests
  // can use texts and rectangles after outside() has returned.
  std::vector<kp::controls::MenuBarRoom::ShownButton> bar_buttons() {
    std::vector<kp::controls::MenuBarRoom::ShownButton> b;
    outside([&] { b = basic_controls().menu_bars().buttons(basic_controls().menu_bars().find(demo)); });
    return b;
  }
  HWND demo = nullptr;
};

TEST_F(DemoTest, EveryControlShowsInTheDemo) {
  ASSERT_TRUE(demo);
  std::vector<std::u16string> classes;
  outside([&] {
    for (const auto& c : wm().children(demo)) classes.push_back(c.class_name);
  });
  for (const char16_t* cls : {WC_STATICW, WC_EDITW, WC_BUTTONW, WC_LISTVIEWW, WC_TREEVIEWW})
    EXPECT_NE(std::find(classes.begin(), classes.end(), std::u16string(cls)), classes.end())
        << kp::text::to_utf8(cls);
  auto i = info(demo);
  ASSERT_TRUE(i);
  // The bars at the top and bottom take 26 pixels each, so on a screen 320 high the window runs
  // from 26 to 294.
  EXPECT_EQ(i->rect.top, 26);
  EXPECT_EQ(i->rect.bottom, 320 - 26);
}

TEST_F(DemoTest, ThePushButtonAndTheToolbarReachTheProgram) {
  ASSERT_TRUE(tap(control(demo, kPush)));
  EXPECT_EQ(text_of(control(demo, kSummary)), u"type here, check 1, radio 0");
  auto b = bar_buttons();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].text, u"Menu");
  EXPECT_TRUE(b[2].checked);
  // b[1] is a toolbar button beside the "Menu" entry. The tap goes to the middle of its rectangle,
  // and the summary then names its command id.
  tap_at((b[1].rect.left + b[1].rect.right) / 2, (b[1].rect.top + b[1].rect.bottom) / 2);
  EXPECT_EQ(text_of(control(demo, kSummary)), u"Toolbar button 40011.");
}

TEST_F(DemoTest, TheMenuOpensAMessageBoxCaptionedWithTheProgramsName) {
  auto b = bar_buttons();
  ASSERT_FALSE(b.empty());
  tap_at((b[0].rect.left + b[0].rect.right) / 2, (b[0].rect.top + b[0].rect.bottom) / 2);
  std::vector<kp::controls::MenuTracker::ShownMenu> open;
  outside([&] { open = basic_controls().tracker().shown(); });
  ASSERT_EQ(open.size(), 1u);
  const RECT r = open[0].items[1].rect;
  tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  HWND box = window(u"ControlsDemo");
  ASSERT_TRUE(box);
  ASSERT_TRUE(tap(control(box, IDYES)));
  EXPECT_EQ(text_of(control(demo, kSummary)), u"You said Yes.");
}

TEST_F(DemoTest, TheShellShowsTheProgramsOwnIcon) {
  std::uint32_t title = 0, body = 0;
  add_program(u"looker", [&](const std::u16string&) {
    SHFILEINFO info{};
    if (SHGetFileInfo(u"\\Windows\\ControlsDemo.exe", 0, &info, sizeof info, SHGFI_ICON) && info.hIcon) {
      if (auto icon = device().gdi().icon(info.hIcon)) {
        // The two samples share column 16: row 6 lies in the coloured band and row 20 in the white
        // part below it. They are read before DestroyIcon gives the handle up.
        title = icon->images().front()->pixel(16, 6);
        body = icon->images().front()->pixel(16, 20);
      }
      DestroyIcon(info.hIcon);
    }
    return 0;
  });
  start(u"looker");
  idle();
  // Both values start at 0 and change only if the icon was found, so a failed lookup fails here
  // too.
  EXPECT_EQ(title, 0xFF2050C0u);
  EXPECT_EQ(body, 0xFFFFFFFFu);
}

}  // namespace
