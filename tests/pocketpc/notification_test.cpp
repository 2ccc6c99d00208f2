// Notifications: the bubble, its buttons, how long it stays and when the
// notification goes.
#include <gtest/gtest.h>

#include "base/text.h"
#include "shell_fixture.h"

using namespace std::chrono_literals;
using kp::pocketpc::NotificationInfo;

namespace {

// Adds notifications from the app's thread and watches them through the shell's list, screen
// pixels, and the WM_COMMAND messages that reach the app's window. data() builds a valid record
// and add() submits it. shown() returns a snapshot, so it has to be called again after a tap, an
// update or a time step. Being listed and having an open bubble are separate states: a tap or a
// timeout closes the bubble, but the entry stays until it is removed, its program ends or the
// device resets.
constexpr CLSID kClass = {0xCA777AF7, 0x3CDE, 0x4C15, {0xA7, 0xCD, 0x81, 0xF6, 0x29, 0xAB, 0xA6, 0xB8}};
constexpr const char16_t* kCountdown =
    u"<html><body><ahref=\"cmd:11\"></a><p><form method=\"POST\" action=><p>120 Seconds\r\nTo be Updated.</p>"
    u"<p align=right><input type=button name='cmd:10' value='Ok'> "
    u"<input type=button name='cmd:11' value='Cancel'></p></body></html>";

class NotificationTest : public stest::ShellFixture {
 public:
  void SetUp() override {
    ShellFixture::SetUp();
    start_app();
  }
  SHNOTIFICATIONDATA data(DWORD id = 471113, DWORD seconds = 10, DWORD flags = 0) {
    SHNOTIFICATIONDATA d{};
    d.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
    d.dwID = id;
    d.npPriority = SHNP_INFORM;
    d.csDuration = seconds;
    d.grfFlags = flags;
    d.clsid = kClass;
    // The app's window is the sink, and its window procedure logs WM_COMMAND, which is how the
    // tests see a button press. The app must therefore be running before this is called.
    d.hwndSink = app_;
    d.pszHTML = kCountdown;
    d.pszTitle = u"System Will be Soft Reset in...";
    return d;
  }
  LRESULT add(SHNOTIFICATIONDATA d) {
    // Starts as -1 because ERROR_SUCCESS is 0: a call that never ran must not look like a success.
    LRESULT r = -1;
    on_app([&] { r = SHNotificationAdd(&d); });
    return r;
  }
  std::vector<NotificationInfo> shown() {
    std::vector<NotificationInfo> out;
    outside([&] { out = device().shell().notifications().list(); });
    return out;
  }
};

TEST_F(NotificationTest, OkButtonReachesTheSinkAsCommandTen) {
  ASSERT_EQ(add(data()), ERROR_SUCCESS);
  auto list = shown();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(kp::text::to_utf8(list[0].text), "120 Seconds To be Updated.");
  ASSERT_TRUE(list[0].on_screen);
  ASSERT_EQ(list[0].button_rects.size(), 2u);
  EXPECT_LT(list[0].button_rects[0].right, list[0].button_rects[1].left);  // Ok left of Cancel

  tap(centre(list[0].button_rects[0]));
  // The number in the button's name, cmd:10, arrives as the wparam of the command.
  EXPECT_EQ(received(WM_COMMAND), (std::vector<stest::Received>{{WM_COMMAND, 10}}));
  list = shown();
  ASSERT_EQ(list.size(), 1u);  // the program removes it, not the tap
  EXPECT_FALSE(list[0].open);
  EXPECT_FALSE(list[0].on_screen);
}

TEST_F(NotificationTest, TheBubbleNeverTakesTheActivation) {
  HWND front = foreground();
  ASSERT_EQ(front, app_);
  ASSERT_EQ(add(data()), ERROR_SUCCESS);
  const auto list = shown();
  // The second button is Cancel, named cmd:11, hence the 11 expected below.
  tap(centre(list[0].button_rects[1]));
  EXPECT_EQ(foreground(), app_);
  EXPECT_EQ(received(WM_COMMAND), (std::vector<stest::Received>{{WM_COMMAND, 11}}));
}

TEST_F(NotificationTest, BubbleClosesAfterItsDurationAndAChangeOpensItAgain) {
  ASSERT_EQ(add(data(471113, 10)), ERROR_SUCCESS);
  // After 9 of the 10 seconds the bubble is still up; the tenth closes it.
  advance(9s);
  EXPECT_TRUE(shown()[0].on_screen);
  advance(1s);
  EXPECT_FALSE(shown()[0].open);
  auto d = data();
  d.pszHTML = u"<p>90 Seconds</p>";
  LRESULT r = -1;
  // The class and id in d find the notification, and SHNUM_HTML says that its HTML is to be
  // replaced. The change reopens the closed bubble and starts a new period of 10 seconds, as the
  // last two lines check.
  on_app([&] { r = SHNotificationUpdate(SHNUM_HTML, &d); });
  ASSERT_EQ(r, ERROR_SUCCESS);
  auto list = shown();
  EXPECT_TRUE(list[0].on_screen);
  EXPECT_EQ(kp::text::to_utf8(list[0].text), "90 Seconds");
  EXPECT_TRUE(list[0].buttons.empty());
  advance(10s);
  EXPECT_FALSE(shown()[0].open);
}

TEST_F(NotificationTest, ZeroDurationStaysAndTheHideBoxClosesWithoutACommand) {
  // A duration of 0 sets no time limit, so the bubble is still there after 600 seconds.
  ASSERT_EQ(add(data(1, 0)), ERROR_SUCCESS);
  advance(600s);
  ASSERT_TRUE(shown()[0].on_screen);
  HWND bubble = nullptr;
  outside([&] { bubble = device().shell().notifications().bubble(); });
  std::optional<kp::user::WindowInfo> info;
  outside([&] { info = device().user().info(bubble); });
  ASSERT_TRUE(info);
  // The hide box is hit by position, 8 pixels in from the bubble's right and top edges.
  tap({info->rect.right - 8, info->rect.top + 8});
  EXPECT_FALSE(shown()[0].open);
  EXPECT_TRUE(received(WM_COMMAND).empty());
}

TEST_F(NotificationTest, CriticalBubbleHasARedTitle) {
  ASSERT_EQ(add(data(1, 10, SHNF_CRITICAL | SHNF_FORCEMESSAGE)), ERROR_SUCCESS);
  // Column 120 is the middle of the 240 wide screen, and row 29 falls in the bubble's title.
  // pixel() masks off the top byte, which leaves red, green and blue.
  EXPECT_EQ(pixel(120, 26 + 3), 0xB00000u);
  // The same class and id replace the critical notification, so the title changes colour with the
  // new flags.
  ASSERT_EQ(add(data(1, 10, 0)), ERROR_SUCCESS);
  EXPECT_EQ(pixel(120, 26 + 3), 0x0046A0u);
}

TEST_F(NotificationTest, AddingTheSameClassAndIdReplacesIt) {
  ASSERT_EQ(add(data(7)), ERROR_SUCCESS);
  auto second = data(7);
  second.pszTitle = u"ScriptEngine...";
  ASSERT_EQ(add(second), ERROR_SUCCESS);
  ASSERT_EQ(add(data(8, 10, SHNF_STRAIGHTTOTRAY)), ERROR_SUCCESS);
  const auto list = shown();
  ASSERT_EQ(list.size(), 2u);
  // Id 8 was added last and comes first in the list. It has no bubble of its own, so the one for
  // id 7 keeps the screen.
  EXPECT_EQ(list[0].id, 8u);
  EXPECT_FALSE(list[0].open);  // straight to the tray
  EXPECT_EQ(kp::text::to_utf8(list[1].title), "ScriptEngine...");
  EXPECT_TRUE(list[1].on_screen);
}

TEST_F(NotificationTest, RemoveByClassAndIdAndWhenTheProgramEnds) {
  ASSERT_EQ(add(data(1)), ERROR_SUCCESS);
  ASSERT_EQ(add(data(2)), ERROR_SUCCESS);
  LRESULT wrong = 0, right = -1, again = 0;
  CLSID other = kClass;
  // One flipped bit makes another class. Removing id 1 under it must fail, since class and id
  // together name a notification.
  other.Data1 ^= 1;
  on_app([&] {
    wrong = SHNotificationRemove(&other, 1);
    right = SHNotificationRemove(&kClass, 1);
    again = SHNotificationRemove(&kClass, 1);
  });
  EXPECT_NE(wrong, ERROR_SUCCESS);
  EXPECT_EQ(right, ERROR_SUCCESS);
  EXPECT_NE(again, ERROR_SUCCESS);
  ASSERT_EQ(shown().size(), 1u);
  const auto owner = shown()[0].owner_pid;
  // Ended from outside, the program gets no chance to remove id 2 itself, so the entry has to go
  // along with its owner.
  outside([&] { kernel().terminate_process(*kernel().find_process(owner), 0); });
  idle();
  EXPECT_TRUE(shown().empty());
  bool bubble_visible = true;
  outside([&] {
    HWND bubble = device().shell().notifications().bubble();
    // Either no bubble window at all or a hidden one will do; the handle is tested first so that
    // info() is asked about a real window.
    bubble_visible = bubble && device().user().info(bubble)->visible;
  });
  EXPECT_FALSE(bubble_visible);
}

TEST_F(NotificationTest, SizesAndArgumentsAreChecked) {
  auto d = data();
  d.cbStruct = 12;
  EXPECT_EQ(add(d), ERROR_INVALID_PARAMETER);
  // Two sizes are valid, the full sizeof here and the device size that data() sets; 12 is neither.
  d.cbStruct = sizeof(SHNOTIFICATIONDATA);
  EXPECT_EQ(add(d), ERROR_SUCCESS);
  LRESULT null_add = 0, missing = 0, got = -1;
  SHNOTIFICATIONDATA back{};
  back.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
  auto unknown = data(99);
  on_app([&] {
    null_add = SHNotificationAdd(nullptr);
    missing = SHNotificationUpdate(SHNUM_TITLE, &unknown);
    // Reads back the record added above, whose id is the default of data(). back needs its
    // cbStruct set beforehand.
    got = SHNotificationGetData(&kClass, 471113, &back);
  });
  EXPECT_EQ(null_add, ERROR_INVALID_PARAMETER);
  EXPECT_NE(missing, ERROR_SUCCESS);
  ASSERT_EQ(got, ERROR_SUCCESS);
  EXPECT_EQ(back.hwndSink, app_);
  EXPECT_EQ(back.csDuration, 10u);
  EXPECT_EQ(kp::text::to_utf8(back.pszTitle), "System Will be Soft Reset in...");
}

TEST_F(NotificationTest, AResetTakesEveryNotification) {
  ASSERT_EQ(add(data()), ERROR_SUCCESS);
  device().reset_soft();
  idle();
  EXPECT_TRUE(shown().empty());
}

}  // namespace
