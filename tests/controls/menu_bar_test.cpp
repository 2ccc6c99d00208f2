// The Pocket PC menu bar: menu buttons open their pop-up above the bar,
// toolbar buttons send their commands, states follow the toolbar messages,
// and the bar can be emptied and filled again while it shows.
#include <gtest/gtest.h>

#include <vector>

#include "ce/menubar.h"
#include "controls/menu_bar_room.h"
#include "controls/menu_tracker.h"
#include "controls_fixture.h"

namespace {

const kp::res::MenuItem kItems[] = {kp::res::item(32771, u"Configuration"), kp::res::item(32773, u"Exit")};
// The bar holds a single pop-up, which becomes one button in front of the toolbar's, so buttons()
// has Menu at index 0 and the toolbar from index 1.
const kp::res::MenuItem kBar[] = {kp::res::popup(u"Menu", kItems)};
// Menu, toolbar and bitmap all carry the number 145, so the one nToolBarId given in SetUp finds
// all three.
const kp::res::Menu kMenus[] = {{145, kBar}};
// The 0 is a gap, not a button: four entries give three buttons, and 32830 comes out as b[3] once
// Menu is counted.
const UINT kButtons[] = {32821, 32822, 0, 32830};
const UINT kSaveCancel[] = {32785, 32786};
const kp::res::Toolbar kToolbars[] = {{145, 16, 15, kButtons}, {165, 16, 15, kSaveCancel}};
// One 16-pixel image for each real button: 3 * 16 = 48 here and 2 * 16 = 32 below. Both strips
// must be defined before kBitmaps, which takes their data() while it is initialised.
const std::vector<std::uint32_t> kStrip3(48 * 15, 0xFF008000u);
const std::vector<std::uint32_t> kStrip2(32 * 15, 0xFF800000u);
const kp::res::Bitmap kBitmaps[] = {{145, kp::res::argb_image(48, 15, kStrip3.data())},
                                    {165, kp::res::argb_image(32, 15, kStrip2.data())}};
const kp::res::ResourceTable kTable{.menus = kMenus, .toolbars = kToolbars, .bitmaps = kBitmaps};

LRESULT owner_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    if (auto* seen = reinterpret_cast<std::vector<int>*>(GetWindowLongW(h, GWL_USERDATA))) seen->push_back(LOWORD(wp));
    return 0;
  }
  if (msg == WM_USER) {
    // Clear the bar and fill it with the other toolbar, as a mode switch does.
    HWND bar = SHFindMenuBar(h);
    // The window stays and only its contents change. Toolbar 165 has no menu with its number, so
    // no Menu button comes back.
    auto& bars = kp::controls::room().menu_bars();
    bars.clear(bar);
    bars.load_toolbar(bar, GetModuleHandleW(nullptr), 165);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

class MenuBarTest : public ctest::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    add_program(u"barred", [this](const std::u16string&) {
      // The table has to be in place before SHCreateMenuBar looks up number 145.
      use_resources(kTable);
      WNDCLASSW wc{};
      wc.lpfnWndProc = owner_proc;
      wc.lpszClassName = u"Owner";
      RegisterClassW(&wc);
      // The window ends at 26 + 268 = 294, which leaves the bottom 26 rows of the 320-row screen
      // to the bar.
      owner = CreateWindowExW(0, u"Owner", u"Owner", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
      SetWindowLongW(owner, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&commands));
      SHMENUBARINFO mbi{};
      mbi.cbSize = sizeof mbi;
      mbi.hwndParent = owner;
      mbi.nToolBarId = 145;
      mbi.hInstRes = GetModuleHandleW(nullptr);
      created = SHCreateMenuBar(&mbi);
      bar = mbi.hwndMB;
      // The loop keeps the program and its bar alive while the test body runs; idle() returns with
      // the program waiting here.
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
      return 0;
    });
    start(u"barred");
    idle();
  }
  // Gives a snapshot, so a test that changes the bar has to call it again to see the new buttons
  // or states.
  std::vector<kp::controls::MenuBarRoom::ShownButton> buttons() {
    std::vector<kp::controls::MenuBarRoom::ShownButton> b;
    outside([&] { b = basic_controls().menu_bars().buttons(bar); });
    return b;
  }
  void tap_button(const kp::controls::MenuBarRoom::ShownButton& b) {
    tap_at((b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2);
  }
  HWND owner = nullptr, bar = nullptr;
  BOOL created = FALSE;
  std::vector<int> commands;
};

TEST_F(MenuBarTest, TheBarLiesAtTheBottomWithTheMenuFirst) {
  ASSERT_TRUE(created);
  auto i = info(bar);
  ASSERT_TRUE(i);
  EXPECT_EQ(i->class_name, WC_MENUBARW);
  EXPECT_EQ(i->rect.top, 320 - MENUBAR_HEIGHT);
  EXPECT_EQ(i->rect.bottom, 320);
  EXPECT_EQ(i->rect.right, 240);
  auto b = buttons();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].kind, kp::controls::MenuBarButton::Kind::Menu);
  EXPECT_EQ(b[0].text, u"Menu");
  EXPECT_EQ(b[1].command, 32821u);
  // The 16 x 15 image plus 7 across and 6 down makes a button of 23 x 21.
  EXPECT_EQ(b[1].rect.right - b[1].rect.left, 23);
  EXPECT_EQ(b[1].rect.bottom - b[1].rect.top, 21);
  // The gap between the second and third buttons.
  EXPECT_EQ(b[3].rect.left - b[2].rect.right, 6);
  HWND found = nullptr;
  outside([&] { found = SHFindMenuBar(owner); });
  EXPECT_EQ(found, bar);
}

TEST_F(MenuBarTest, TheMenuButtonOpensItsPopupAboveTheBar) {
  auto b = buttons();
  ASSERT_FALSE(b.empty());
  tap_button(b[0]);
  std::vector<kp::controls::MenuTracker::ShownMenu> open;
  outside([&] { open = basic_controls().tracker().shown(); });
  ASSERT_EQ(open.size(), 1u);
  ASSERT_EQ(open[0].items.size(), 2u);
  EXPECT_EQ(open[0].owner, owner);
  // Item 1 is the last one, so its bottom edge stands for the whole list.
  EXPECT_LE(open[0].items[1].rect.bottom, 320 - MENUBAR_HEIGHT);
  EXPECT_EQ(open[0].items[0].rect.left, b[0].rect.left + 1);
  const RECT exit = open[0].items[1].rect;
  tap_at((exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2);
  EXPECT_EQ(commands, std::vector<int>{32773});
}

TEST_F(MenuBarTest, ToolbarButtonsSendTheirCommandsUnlessDisabled) {
  auto b = buttons();
  ASSERT_EQ(b.size(), 4u);
  tap_button(b[1]);
  tap_button(b[3]);
  EXPECT_EQ(commands, (std::vector<int>{32821, 32830}));
  // Each starts as the opposite of what is expected, so a value that was never written fails the
  // test.
  BOOL checked = FALSE, enabled = TRUE, unknown = TRUE;
  add_program(u"states", [&](const std::u16string&) {
    // The buttons are addressed by command, not by index, and the new state is the low word of the
    // LPARAM.
    SendMessageW(bar, TB_CHECKBUTTON, 32822, MAKELPARAM(TRUE, 0));
    SendMessageW(bar, TB_ENABLEBUTTON, 32821, MAKELPARAM(FALSE, 0));
    checked = static_cast<BOOL>(SendMessageW(bar, TB_ISBUTTONCHECKED, 32822, 0));
    enabled = static_cast<BOOL>(SendMessageW(bar, TB_ISBUTTONENABLED, 32821, 0));
    unknown = static_cast<BOOL>(SendMessageW(bar, TB_CHECKBUTTON, 4242, MAKELPARAM(TRUE, 0)));
    return 0;
  });
  start(u"states");
  idle();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(unknown);
  b = buttons();
  EXPECT_TRUE(b[2].checked);
  // The button is now disabled, so the list must still hold just the two earlier commands.
  tap_button(b[1]);
  EXPECT_EQ(commands, (std::vector<int>{32821, 32830}));
}

TEST_F(MenuBarTest, TheBarIsClearedAndFilledAgainWhileItShows) {
  outside([&] { wm().post(owner, WM_USER, 0, 0); });
  idle();
  auto b = buttons();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].command, 32785u);
  // The first toolbar button has moved to the left edge, where Menu was.
  EXPECT_EQ(b[0].rect.left, 0);
  tap_button(b[1]);
  EXPECT_EQ(commands, std::vector<int>{32786});
}

TEST_F(MenuBarTest, TheBarGoesWithItsOwner) {
  add_program(u"closer", [&](const std::u16string&) {
    // owner_proc leaves WM_CLOSE to DefWindowProcW, which destroys the window. Nothing there posts
    // a quit message, so the bar must go because its owner did, not because the program ended.
    SendMessageW(owner, WM_CLOSE, 0, 0);
    return 0;
  });
  start(u"closer");
  idle();
  EXPECT_FALSE(info(owner));
  EXPECT_FALSE(info(bar));
}

}  // namespace
