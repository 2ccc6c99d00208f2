// The input panel: its state and place, and its keys typing into the window
// that has the focus.
#include <gtest/gtest.h>

#include "pocketpc/keyboard_layout.h"
#include "shell_fixture.h"

namespace {

using kp::pocketpc::Key;
using kp::pocketpc::KeyboardLayout;
using stest::Received;

// Drives the input panel through API calls and taps, then reads the result back from SipGetInfo,
// from the panel's window and from the messages the app logged. A key's rectangle is relative to
// the panel, so tap_panel turns it into a screen point; the tap comes back as WM_CHAR or
// WM_KEYDOWN in the fixture's log. The tests that type bring the panel up first. The last test
// checks the layout's geometry alone, with no device.
bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class InputPanelTest : public stest::ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    start_app();
  }
  SIPINFO info() {
    SIPINFO si{};
    si.cbSize = SIPINFO_DEVICE_SIZE;
    BOOL ok = FALSE;
    on_app([&] { ok = SipGetInfo(&si); });
    EXPECT_TRUE(ok);
    return si;
  }
  void prefer(SIPSTATE st) {
    on_app([&] { SHSipPreference(app_, st); });
  }
  // Taps the key that types `c` (or has that label) on the screen.
  void tap_key(char16_t c) {
    const KeyboardLayout layout;
    const Key* k = layout.find_char(c);
    ASSERT_NE(k, nullptr);
    tap_panel(k->rect);
  }
  void tap_panel(const RECT& key_rect) {
    RECT panel{};
    // The panel's place is asked for at each tap. With the panel's top at 214, a key centred on y
    // 10 is tapped at y 224.
    outside([&] { panel = device().shell().input_panel().panel_rect(); });
    const POINT c = centre(key_rect);
    tap({panel.left + c.x, panel.top + c.y});
  }
  const Key& key_of(Key::Kind kind) {
    // Static because the key is returned by reference and has to outlive the call.
    static const KeyboardLayout layout;
    for (const Key& k : layout.keys())
      if (k.kind == kind) return k;
    throw std::runtime_error("no such key");
  }
  std::u16string typed() {
    std::u16string s;
    for (const auto& r : received(WM_CHAR)) s.push_back(static_cast<char16_t>(r.wparam));
    return s;
  }
};

TEST_F(InputPanelTest, UpAndDownWithTheirPlaceAndTheSettingChange) {
  EXPECT_EQ(info().fdwFlags & SIPF_ON, 0u);
  prefer(SIP_UP);
  SIPINFO si = info();
  EXPECT_EQ(si.fdwFlags & SIPF_ON, SIPF_ON);
  EXPECT_TRUE(same(si.rcSipRect, RECT{0, 214, 240, 294}));
  // The panel takes the 80 rows from 214 to 294, so the visible desktop ends at 214 instead of
  // 294. Its top stays at 26, whether the panel is up or down.
  EXPECT_TRUE(same(si.rcVisibleDesktop, RECT{0, 26, 240, 214}));
  EXPECT_EQ(received(WM_SETTINGCHANGE), (std::vector<Received>{{WM_SETTINGCHANGE, 224}}));
  HWND panel = nullptr;
  std::optional<kp::user::WindowInfo> w;
  outside([&] {
    panel = device().shell().input_panel().window();
    w = device().user().info(panel);
  });
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(same(w->rect, si.rcSipRect));
  prefer(SIP_UP);  // no change, no message
  prefer(SIP_DOWN);
  si = info();
  EXPECT_EQ(si.fdwFlags & SIPF_ON, 0u);
  EXPECT_TRUE(same(si.rcVisibleDesktop, RECT{0, 26, 240, 294}));
  outside([&] { w = device().user().info(panel); });
  EXPECT_FALSE(w->visible);
  // One message for going up and one for going down; the repeated SIP_UP added none.
  EXPECT_EQ(received(WM_SETTINGCHANGE).size(), 2u);
}

TEST_F(InputPanelTest, KeysTypeIntoTheFocusedWindowWithoutTakingTheActivation) {
  prefer(SIP_UP);
  tap_key(u'h');
  tap_key(u'i');
  tap_panel(key_of(Key::Kind::Shift).rect);
  tap_key(u'1');  // shifted once
  tap_key(u'1');
  tap_panel(key_of(Key::Kind::Caps).rect);
  tap_key(u'a');
  tap_key(u'/');  // caps leaves symbols alone
  tap_key(u' ');
  // In tap order: h, i, ! from the shifted 1, a plain 1 because the shift is spent, A under caps,
  // then the slash and the space.
  EXPECT_EQ(typed(), u"hi!1A/ ");
  EXPECT_EQ(foreground(), app_);
  // The comparison below covers every logged WM_KEYDOWN, so whatever the earlier keys left has to
  // go first.
  log.clear();
  KeyboardLayout layout;
  tap_panel(layout.find_special(VK_BACK)->rect);
  tap_panel(layout.find_special(VK_RETURN)->rect);
  EXPECT_EQ(received(WM_KEYDOWN), (std::vector<Received>{{WM_KEYDOWN, VK_BACK}, {WM_KEYDOWN, VK_RETURN}}));
}

TEST_F(InputPanelTest, SipShowImAndSetInfoMoveItToo) {
  on_app([&] { SipShowIM(SIPF_ON); });
  EXPECT_EQ(info().fdwFlags & SIPF_ON, SIPF_ON);
  SIPINFO off{};
  // The zeroed fdwFlags lacks SIPF_ON, so setting this record takes the panel down. The full
  // sizeof is accepted here just as SIPINFO_DEVICE_SIZE is in info(), while 12 is refused.
  off.cbSize = sizeof(SIPINFO);
  BOOL bad = TRUE, good = FALSE;
  on_app([&] {
    good = SipSetInfo(&off);
    SIPINFO wrong{};
    wrong.cbSize = 12;
    bad = SipGetInfo(&wrong);
  });
  EXPECT_TRUE(good);
  EXPECT_FALSE(bad);
  EXPECT_EQ(info().fdwFlags & SIPF_ON, 0u);
}

TEST(KeyboardLayout, RowsFillThePanelWithoutGaps) {
  KeyboardLayout layout;
  for (int y = 0; y < KeyboardLayout::kHeight; y += KeyboardLayout::kRowHeight) {
    int covered = 0;
    for (const Key& k : layout.keys())
      if (k.rect.top == y) covered += k.rect.right - k.rect.left;
    EXPECT_EQ(covered, KeyboardLayout::kWidth) << "row at " << y;
  }
  // A gap matched by an overlap would leave the row's sum correct, so points on a grid of 3 pixels
  // must each hit a key as well.
  for (int x = 0; x < KeyboardLayout::kWidth; x += 3)
    for (int y = 0; y < KeyboardLayout::kHeight; y += 3) EXPECT_NE(layout.key_at({x, y}), nullptr) << x << "," << y;
  // The right edge is exclusive: 239 is the last column of the 240 wide panel.
  EXPECT_EQ(layout.key_at({240, 10}), nullptr);
  for (char16_t c = u'a'; c <= u'z'; ++c) EXPECT_NE(layout.find_char(c), nullptr);
  for (char16_t c : std::u16string(u"0123456789!@#$%^&*()-_=+[]{};:'\",.<>/?\\| `~")) EXPECT_NE(layout.find_char(c), nullptr);
}

}  // namespace
