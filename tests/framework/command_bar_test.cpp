// The framework's command bar as the launcher uses it: a menu bar with one
// pop-up and a toolbar of 23 x 21 buttons, an item removed by position, the
// bar cleared for another toolbar and built again.
#include <gtest/gtest.h>

#include <vector>

#include "ce/framework.h"
#include "controls/controls_fixture.h"
#include "controls/menu_bar_room.h"
#include "controls/menu_tracker.h"

namespace {

constexpr UINT kSave = 32785, kRestore = 32786;

// Positions count from 0, so "Hardware Buttons" is 7 and "Exit" is 8. build_menu_bar() removes by
// position, so a new entry before these would make it remove the wrong one.
const kp::res::MenuItem kItems[] = {
    kp::res::item(32771, u"Configuration"), kp::res::item(32811, u"Aplications"),
    kp::res::item(32812, u"Power Status"),  kp::res::item(32790, u"Suspend"),
    kp::res::item(32791, u"Soft Reset"),     kp::res::item(32792, u"Hard Reset"),
    kp::res::item(32793, u"Change PassWord"), kp::res::item(32794, u"Hardware Buttons"),
    kp::res::item(32773, u"Exit"),
};
const kp::res::MenuItem kBar[] = {kp::res::popup(u"Menu", kItems)};
const kp::res::Menu kMenus[] = {{145, kBar}};
const UINT kMain[] = {32821, 32822, 32830, 32788, 32807, 32796};
const UINT kAssign[] = {kSave, kRestore};
// Each toolbar shares its id with its bitmap, which is one 16-pixel picture per command wide: 96
// for the six of kMain, 32 for the two of kAssign.
const kp::res::Toolbar kToolbars[] = {{181, 16, 15, kMain}, {165, 16, 15, kAssign}};
// The pixel vectors stand before kBitmaps because it takes their data() while it is initialised,
// and globals in one file are built in order of declaration.
const std::vector<std::uint32_t> kSix(96 * 15, 0xFF404040u);
const std::vector<std::uint32_t> kTwo(32 * 15, 0xFF4040C0u);
const kp::res::Bitmap kBitmaps[] = {{181, kp::res::argb_image(96, 15, kSix.data())},
                                    {165, kp::res::argb_image(32, 15, kTwo.data())}};
const kp::res::Dialog kDialogs[] = {{.id = 102, .style = WS_POPUP | WS_VISIBLE, .cx = 160, .cy = 182}};
const kp::res::ResourceTable kTable{.dialogs = kDialogs, .menus = kMenus, .toolbars = kToolbars, .bitmaps = kBitmaps};

class CLauncher : public CDialog {
 public:
  CLauncher() : CDialog(102u) {}
  CCeCommandBar m_commandBar;
  std::vector<UINT> commands;

  // Runs at start and again after kSave, so it clears the bar first. The menu goes in before the
  // toolbar and thus becomes button 0, which open_menu_texts() taps.
  void build_menu_bar() {
    m_commandBar.ResetCommandBar();
    m_commandBar.InsertMenuBar(145);
    m_commandBar.SetSizes(SIZE{23, 21}, SIZE{16, 15});
    m_commandBar.LoadToolBar(181);
    // Removal moves "Exit" from position 8 to 7, which is why the tests leave with choose(7).
    m_commandBar.GetMenu()->GetSubMenu(0)->RemoveMenu(7, MF_BYPOSITION);
  }

 protected:
  BOOL OnInitDialog() override {
    m_bFullScreen = FALSE;
    CDialog::OnInitDialog();
    m_commandBar.Create(this);
    build_menu_bar();
    return TRUE;
  }
  // The id is noted before the base class dispatches it, so the command that ends the dialog is
  // recorded too.
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    commands.push_back(LOWORD(wp));
    return CDialog::OnCommand(wp, lp);
  }
  void DeclareMessageMap(CMessageMap& map) override {
    CDialog::DeclareMessageMap(map);
    map.OnCommand(32811, [this] {
      // No menu is inserted here, so the bar holds just the two buttons of kAssign, with kSave
      // first.
      m_commandBar.ResetCommandBar();
      m_commandBar.SetSizes(SIZE{23, 21}, SIZE{16, 15});
      m_commandBar.LoadToolBar(165);
    });
    map.OnCommand(kSave, [this] { build_menu_bar(); });
    map.OnCommand(32773, [this] { EndDialog(IDOK); });
  }
  // Empty so that a cancel does not close the dialog; command 32773 is the way out.
  void OnCancel() override {}
};

class CommandBarTest : public ctest::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    add_program(u"launcher", [this](const std::u16string&) {
      use_resources(kTable);
      CLauncher dlg;
      dlg.DoModal();
      // The fixture's list is filled only once the dialog has ended, so a test must choose "Exit"
      // before it compares commands.
      commands = dlg.commands;
      return 0;
    });
    start(u"launcher");
    idle();
    outside([&] {
      for (const auto& w : wm().windows())
        if (w.class_name == WC_DIALOGW) launcher = w.handle;
    });
  }
  // A snapshot: after the bar is rebuilt, the rectangles have to be fetched again before tapping.
  std::vector<kp::controls::MenuBarRoom::ShownButton> buttons() {
    std::vector<kp::controls::MenuBarRoom::ShownButton> b;
    outside([&] { b = basic_controls().menu_bars().buttons(basic_controls().menu_bars().find(launcher)); });
    return b;
  }
  void tap_rect(const RECT& r) { tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  // Leaves the menu open, as choose() needs it. The list is empty when no menu came up, and at(0)
  // throws when the bar has no buttons.
  std::vector<std::u16string> open_menu_texts() {
    tap_rect(buttons().at(0).rect);
    std::vector<kp::controls::MenuTracker::ShownMenu> open;
    outside([&] { open = basic_controls().tracker().shown(); });
    std::vector<std::u16string> texts;
    if (!open.empty())
      for (const auto& i : open[0].items) texts.push_back(i.text);
    return texts;
  }
  void choose(std::size_t index) {
    outside([&] { basic_controls().tracker().choose(index); });
    idle();
  }
  HWND launcher = nullptr;
  std::vector<UINT> commands;
};

TEST_F(CommandBarTest, TheMenuLacksTheItemRemovedByPosition) {
  ASSERT_TRUE(launcher);
  auto b = buttons();
  // The menu's title and the six commands of kMain.
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ(b[1].rect.right - b[1].rect.left, 23);
  const auto texts = open_menu_texts();
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), u"Hardware Buttons"), texts.end());
  EXPECT_EQ(texts.back(), u"Exit");
  choose(7);
  EXPECT_EQ(commands, std::vector<UINT>{32773});
}

// Checks that a rebuild starts from the full menu: were the shortened one kept, removing position
// 7 again would take "Exit" and leave seven entries.
TEST_F(CommandBarTest, TheBarIsClearedForAnotherToolbarAndBuiltAgain) {
  open_menu_texts();
  choose(1);  // "Aplications": the toolbar of the assignment mode
  auto b = buttons();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].command, kSave);
  tap_rect(b[0].rect);
  b = buttons();
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ(b[0].text, u"Menu");
  const auto texts = open_menu_texts();
  EXPECT_EQ(texts.size(), 8u);
  choose(7);
  EXPECT_EQ(commands, (std::vector<UINT>{32811, kSave, 32773}));
}

}  // namespace
