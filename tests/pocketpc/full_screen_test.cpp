// SHFullScreen over the task bar and the input panel button, SHDoneButton
// over the title's ok button.
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace {

// Checks that SHFullScreen hides and shows the windows of the classes HHTaskBar and SipButton, and
// that SHDoneButton switches an extended style of the app's window. SetUp first starts a separate
// program that owns both bars, then the app. The calls under test run on the app's thread through
// on_app, while window state is read from the device through outside. Both bar handles are filled
// in by that program's thread, so SetUp waits for the device to go idle before it goes on.
class FullScreenTest : public stest::ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    // What the standard shell shows.
    add_program(u"bars", [this](const std::u16string&) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"HHTaskBar";
      RegisterClassW(&wc);
      wc.lpszClassName = u"SipButton";
      RegisterClassW(&wc);
      task_bar = CreateWindowExW(WS_EX_TOPMOST, u"HHTaskBar", u"", WS_VISIBLE | WS_POPUP, 0, 0, 240, 26, nullptr,
                                 nullptr, nullptr, nullptr);
      sip_button = CreateWindowExW(WS_EX_TOPMOST, u"SipButton", u"MS_SIPBUTTON", WS_VISIBLE | WS_POPUP, 200, 294, 40,
                                   26, nullptr, nullptr, nullptr, nullptr);
      // The loop keeps the program alive, and with it the two windows it owns, for as long as the
      // test runs.
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
      return 0;
    });
    ASSERT_TRUE(start(u"bars").process);
    idle();
    start_app();
  }
  bool visible(HWND h) {
    bool v = false;
    outside([&] { v = device().user().info(h)->visible; });
    return v;
  }
  BOOL full_screen(DWORD state) {
    BOOL ok = FALSE;
    on_app([&] { ok = SHFullScreen(app_, state); });
    return ok;
  }
  HWND task_bar = nullptr;
  HWND sip_button = nullptr;
};

TEST_F(FullScreenTest, HidesAndShowsTheTaskBarAndTheInputPanelButton) {
  ASSERT_TRUE(full_screen(SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
  EXPECT_FALSE(visible(task_bar));
  EXPECT_FALSE(visible(sip_button));
  ASSERT_TRUE(full_screen(SHFS_SHOWSIPBUTTON));
  // The flags act separately: showing the button alone leaves the task bar hidden.
  EXPECT_FALSE(visible(task_bar));
  EXPECT_TRUE(visible(sip_button));
  ASSERT_TRUE(full_screen(SHFS_SHOWTASKBAR | SHFS_HIDESTARTICON));
  EXPECT_TRUE(visible(task_bar));
  EXPECT_TRUE(device().shell().start_icon_hidden());
  // Showing them again takes nothing from the window in front.
  EXPECT_EQ(foreground(), app_);
  // Starts as TRUE, so the FALSE expected below has to come from the call.
  BOOL bad = TRUE;
  on_app([&] { bad = SHFullScreen(nullptr, SHFS_HIDETASKBAR); });
  EXPECT_FALSE(bad);
  EXPECT_TRUE(visible(task_bar));
}

TEST_F(FullScreenTest, DoneButtonIsTheCaptionOkStyle) {
  auto ex_style = [&] {
    LONG_PTR s = 0;
    on_app([&] { s = GetWindowLongW(app_, GWL_EXSTYLE); });
    return static_cast<DWORD>(s);
  };
  BOOL ok = FALSE;
  on_app([&] { ok = SHDoneButton(app_, SHDB_SHOW); });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(ex_style() & WS_EX_CAPTIONOKBTN);
  on_app([&] { ok = SHDoneButton(app_, SHDB_HIDE); });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(ex_style() & WS_EX_CAPTIONOKBTN);
  // A handle that belongs to no window must make the call fail.
  on_app([&] { ok = SHDoneButton(reinterpret_cast<HWND>(0x1234), SHDB_SHOW); });
  EXPECT_FALSE(ok);
}

}  // namespace
