// Where the bar lies and what a tap on it does: it follows the standard task
// bar, takes the task bar's strip when there is no standard shell, and hands
// the front back to the application below it with a synthetic tap.
#include <gtest/gtest.h>

#include "bar/bar_fixture.h"
#include "resources/resource_ids.h"

namespace {

using std::chrono::milliseconds;

// The taps that reach an application's window, in its client coordinates.
struct Taps {
  std::vector<POINT> at;
};

LRESULT TapsProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* taps = reinterpret_cast<Taps*>(GetWindowLongW(h, GWL_USERDATA));
  switch (m) {
    case WM_CREATE:
      SetWindowLongW(h, GWL_USERDATA,
                     reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      return 0;
    case WM_LBUTTONDOWN:
      if (taps) taps->at.push_back({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

class BarPlacementTest : public ktest::BarFixture {
 protected:
  // An application filling the screen between the task bar and the menu
  // bar, titled "Notes", in front; it notes the taps it gets.
  void start_tapped_app() {
    add_program(u"notes", [this](const std::u16string&) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = TapsProc;
      wc.lpszClassName = u"TappedNotes";
      RegisterClassW(&wc);
      HWND w = CreateWindowExW(0, u"TappedNotes", u"Notes", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                               nullptr, &taps);
      SetForegroundWindow(w);
      return ktest::StandInLoop();
    });
    start_program(u"\\Windows\\notes.exe");
  }
  // A point of the bar's title field that no button covers.
  POINT title_field_point() {
    const auto start = info(control(IDC_BAR_START));
    const auto title = info(control(IDC_BAR_TITLE));
    EXPECT_TRUE(start && title);
    if (!start || !title) return {};
    return {start->rect.right + 3, (title->rect.top + title->rect.bottom) / 2};
  }
  void expect_bar_at(const RECT& want) {
    const auto bar = info(this->bar());
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->visible);
    EXPECT_EQ(bar->rect.left, want.left);
    EXPECT_EQ(bar->rect.top, want.top);
    EXPECT_EQ(bar->rect.right, want.right);
    EXPECT_EQ(bar->rect.bottom, want.bottom);
  }
  void end_standard_shell() {
    const auto taskBar = info(find(u"HHTaskBar", u""));
    ASSERT_TRUE(taskBar);
    outside([&] {
      auto shell = kernel().find_process(taskBar->pid);
      ASSERT_TRUE(shell);
      kernel().terminate_process(*shell, 0);
    });
    idle();
    ASSERT_EQ(find(u"HHTaskBar", u""), nullptr);
  }

  Taps taps;
};

// A tap on the bar makes the bar the front window; the next tick taps the
// left edge of the screen at 60000 of 65535 of its height, so the
// application below takes the front back.
TEST_F(BarPlacementTest, ATapOnTheBarIsHandedToTheApplicationBelow) {
  start_shell();
  start_bar();
  start_tapped_app();
  tell_bar(u"10");
  advance(milliseconds(500));
  ASSERT_TRUE(bar_visible());
  tap_at(title_field_point());
  ASSERT_EQ(foreground(), bar()) << "the tap on the bar brings it to the front";
  ASSERT_TRUE(taps.at.empty());
  advance(milliseconds(500));
  const int y = 60000 * 320 / 65536;
  ASSERT_EQ(taps.at.size(), 1u);
  EXPECT_EQ(taps.at[0].x, 0);
  EXPECT_EQ(taps.at[0].y, y - 26);
  EXPECT_EQ(foreground(), find(u"", u"Notes"));
  EXPECT_TRUE(bar_visible());
  advance(milliseconds(1000));
  EXPECT_EQ(taps.at.size(), 1u) << "one tap only";
}

// With the input panel up the point lies on its keys: no tap is made, and
// the bar stays in front until the panel goes down.
TEST_F(BarPlacementTest, NoTapIsMadeWhileTheInputPanelIsUp) {
  start_shell();
  start_bar();
  start_tapped_app();
  tell_bar(u"10");
  advance(milliseconds(500));
  outside([&] { device().shell().input_panel().show(true); });
  idle();
  const POINT tapped = title_field_point();
  tap_at(tapped);
  ASSERT_EQ(foreground(), bar());
  advance(milliseconds(1500));
  EXPECT_TRUE(taps.at.empty());
  EXPECT_EQ(cursor().x, tapped.x);
  EXPECT_EQ(cursor().y, tapped.y);
  EXPECT_EQ(foreground(), bar());

  outside([&] { device().shell().input_panel().show(false); });
  advance(milliseconds(500));
  EXPECT_EQ(taps.at.size(), 1u);
  EXPECT_EQ(foreground(), find(u"", u"Notes"));
}

// Moved, narrowed, or laid out anew for a turned display: the bar lies
// exactly over the task bar again within one tick.
TEST_F(BarPlacementTest, TheBarFollowsTheTaskBarWithinATick) {
  start_shell();
  start_bar();
  app_in_front(u"Notes");
  expect_bar_at(task_bar_rect());
  const HWND taskBar = find(u"HHTaskBar", u"");
  const RECT places[] = {{0, 294, 240, 320}, {10, 5, 200, 40}, {0, 0, 240, 26}};
  for (const RECT& place : places) {
    SCOPED_TRACE(testing::Message() << place.left << "," << place.top << "," << place.right << "," << place.bottom);
    run_on_device([&] {
      MoveWindow(taskBar, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    });
    advance(milliseconds(500));
    expect_bar_at(place);
  }
  outside([&] { device().user().set_orientation(true); });
  advance(milliseconds(500));
  EXPECT_EQ(task_bar_rect().right, 320) << "the task bar is laid out for the turned display";
  expect_bar_at(task_bar_rect());
}

// Without the standard shell there is no task bar to lie over: the bar takes
// the strip the task bar would have, the top of the screen at full width.
TEST_F(BarPlacementTest, WithoutTheStandardShellTheBarTakesTheTopStrip) {
  end_standard_shell();
  start_shell();
  auto bar = start_bar();
  ASSERT_TRUE(running(bar));
  EXPECT_FALSE(bar_visible());
  app_in_front(u"Notes");
  expect_bar_at({0, 0, 240, 26});
  EXPECT_EQ(control_text(IDC_BAR_TITLE), u"Notes");

  outside([&] { device().user().set_orientation(true); });
  advance(milliseconds(500));
  expect_bar_at({0, 0, 320, 26});

  const HWND shell = shell_window();
  run_on_device([&] { SetForegroundWindow(shell); });
  advance(milliseconds(500));
  EXPECT_FALSE(bar_visible());
  EXPECT_TRUE(running(bar));
}

}  // namespace
