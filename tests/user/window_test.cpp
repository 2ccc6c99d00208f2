// Windows: their lives, places, geometry, data and dialog navigation.
#include <gtest/gtest.h>

#include "user_fixture.h"

using utest::Event;
using utest::Handler;
using utest::make_window;
using utest::message_loop;

namespace {

// Runs small programs against the window manager and compares what they saw with what it should
// have done. A test registers a program body with add_program, launches it by name with start, and
// lets idle carry the work through before it asserts. Bodies write their results into locals
// captured by reference, so an assertion placed before idle would see just the starting values. A
// program that must answer later messages returns message_loop(), while one with a single job
// returns 0. Handlers made by logging append the chosen messages to the shared log, and outside
// wraps direct looks at the manager's own state.
class WindowTest : public utest::UserFixture {
 protected:
  // Copies the titles inside outside(), so the caller can compare plain strings once the manager
  // is no longer being read. The order is that of wm().windows(), which the stacking test relies
  // on being front to back.
  std::vector<std::u16string> titles_front_to_back() {
    std::vector<std::u16string> out;
    outside([&] {
      for (auto& w : wm().windows()) out.push_back(w.title);
    });
    return out;
  }
};

// The two messages travel in opposite directions: WM_DESTROY goes from the parent down in creation
// order, WM_NCDESTROY from the leaves up. A parent can thus still use its children in WM_DESTROY,
// and is the last to be released.
TEST_F(WindowTest, DestroyTellsTheWindowFirstWhileItsChildrenStillExistThenReleasesBottomUp) {
  bool children_alive_in_destroy = false;
  HWND parent = nullptr, c1 = nullptr, grandchild = nullptr, c2 = nullptr;
  std::vector<HWND> handles;
  const Handler* hp = logging("parent", {WM_DESTROY, WM_NCDESTROY}, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // The handles are captured by reference because they are still null when this handler is
    // built. The program fills them in before DestroyWindow brings the message here.
    if (m == WM_DESTROY) children_alive_in_destroy = IsWindow(c1) && IsWindow(grandchild) && IsWindow(c2);
    return DefWindowProcW(h, m, wp, lp);
  });
  const Handler* h1 = logging("c1", {WM_DESTROY, WM_NCDESTROY});
  const Handler* hg = logging("grandchild", {WM_DESTROY, WM_NCDESTROY});
  const Handler* h2 = logging("c2", {WM_DESTROY, WM_NCDESTROY});
  BOOL destroyed = FALSE;
  add_program(u"tree", [&](const std::u16string&) {
    parent = make_window({hp, u"Parent"});
    c1 = make_window({h1, u"", WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent});
    grandchild = make_window({hg, u"", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, c1});
    c2 = make_window({h2, u"", WS_CHILD | WS_VISIBLE, {60, 0, 90, 50}, parent});
    // The timer is still set when its window goes, so the teardown also covers a window that owns
    // one.
    SetTimer(c1, 1, 100, nullptr);
    destroyed = DestroyWindow(parent);
    // Handle values are kept after the windows are gone, so that IsWindow can be asked about stale
    // handles below.
    handles = {parent, c1, grandchild, c2};
    // The program stays in its loop after the destruction, so the empty window list checked later
    // is the work of DestroyWindow and not of the program ending.
    return message_loop();
  });
  start(u"tree");
  idle();

  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(children_alive_in_destroy);
  // Each event is the handler's name, the message and its wParam. The grandchild comes before c2
  // in both halves because a whole subtree is finished before the next sibling.
  EXPECT_EQ(log, (std::vector<Event>{{"parent", WM_DESTROY, 0},
                                     {"c1", WM_DESTROY, 0},
                                     {"grandchild", WM_DESTROY, 0},
                                     {"c2", WM_DESTROY, 0},
                                     {"grandchild", WM_NCDESTROY, 0},
                                     {"c1", WM_NCDESTROY, 0},
                                     {"c2", WM_NCDESTROY, 0},
                                     {"parent", WM_NCDESTROY, 0}}));
  outside([&] {
    for (HWND h : handles) EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(wm().windows().empty());
  });
}

TEST_F(WindowTest, OnlyTheOwningThreadDestroysAWindowAndCloseDestroysByDefault) {
  // The starting values are the opposite of what is expected, so the test fails if the intruder or
  // the handler does not run.
  BOOL foreign = TRUE;
  DWORD error = 0;
  bool closed = false;
  const Handler* h = logging("w", {WM_DESTROY}, [&](HWND hw, UINT m, WPARAM wp, LPARAM lp) {
    // Reached by way of DefWindowProcW, which answers WM_CLOSE by destroying the window. Posting
    // the quit message here lets the owner's loop end.
    if (m == WM_DESTROY) {
      closed = true;
      PostQuitMessage(0);
    }
    return DefWindowProcW(hw, m, wp, lp);
  });
  add_program(u"owner", [&](const std::u16string&) {
    make_window({h, u"Owned"});
    return message_loop();
  });
  add_program(u"intruder", [&](const std::u16string&) {
    // A null class matches windows of any class, so the title alone picks the owner's window.
    HWND w = FindWindowW(nullptr, u"Owned");
    foreign = DestroyWindow(w);
    // The error has to be read straight after the refused call, before PostMessageW can change it.
    error = GetLastError();
    // The message is posted, so the intruder need not wait for an answer. The owner takes it from
    // its own queue, and the destruction then happens on the thread that is allowed to do it.
    PostMessageW(w, WM_CLOSE, 0, 0);
    return 0;
  });
  start(u"owner");
  idle();
  start(u"intruder");
  idle();

  EXPECT_FALSE(foreign);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(closed);
}

TEST_F(WindowTest, TheFrameDecidesTheClientAreaAndChildrenSitInTheirParentsClientArea) {
  struct Case {
    const char* name;
    DWORD style;
    DWORD ex_style;
    RECT client;
    // In screen coordinates: the window's origin, plus the frame on the left or top, plus 5.
    POINT child_on_screen;  // of a child at (5, 5)
  };
  // The window is 100 x 80 at (10, 20). A border takes 1 pixel from each side, so the client area
  // is 98 x 78 and the child sits at 10 + 1 + 5 = 16. The caption takes 26 more rows: 80 - 2 - 26
  // = 52 high, child top 20 + 1 + 26 + 5 = 52. The client edge takes 2 from each side. The scroll
  // bar takes 13 from the right, which leaves the child where it was.
  const Case cases[] = {
      {"plain popup", WS_POPUP, 0, {0, 0, 100, 80}, {15, 25}},
      {"border", WS_POPUP | WS_BORDER, 0, {0, 0, 98, 78}, {16, 26}},
      {"caption", WS_POPUP | WS_CAPTION, 0, {0, 0, 98, 52}, {16, 52}},
      {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, {0, 0, 96, 76}, {17, 27}},
      {"vertical scroll bar", WS_POPUP | WS_VSCROLL, 0, {0, 0, 87, 80}, {15, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT client{}, window{}, child_rect{};
    POINT mapped{3, 4};
    // The same name is registered again for each case, so the test depends on start running the
    // latest body.
    add_program(u"frames", [&](const std::u16string&) {
      HWND w = make_window({nullptr, u"F", c.style | WS_VISIBLE, {10, 20, 110, 100}, nullptr, c.ex_style});
      HWND child = make_window({nullptr, u"", WS_CHILD | WS_VISIBLE, {5, 5, 25, 15}, w});
      GetClientRect(w, &client);
      GetWindowRect(w, &window);
      GetWindowRect(child, &child_rect);
      // Both ends are client coordinates, so the frame plays no part: (3, 4) in a child at (5, 5)
      // is (8, 9) in its parent for all the styles.
      MapWindowPoints(child, w, &mapped, 1);
      // The rectangles have been read by now, and the next case starts without this window.
      DestroyWindow(w);
      return 0;
    });
    start(u"frames");
    idle();
    EXPECT_TRUE(client.left == c.client.left && client.top == c.client.top && client.right == c.client.right &&
                client.bottom == c.client.bottom)
        << client.right << "x" << client.bottom;
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.bottom, 100);
    EXPECT_EQ(child_rect.left, c.child_on_screen.x);
    EXPECT_EQ(child_rect.top, c.child_on_screen.y);
    EXPECT_EQ(child_rect.right - child_rect.left, 20);
    EXPECT_EQ(mapped.x, 8);
    EXPECT_EQ(mapped.y, 9);
  }
}

// Two bands are kept: topmost windows in front, ordinary ones behind. Raising a window moves it to
// the front of its own band and no further.
TEST_F(WindowTest, TheStackKeepsTheTopmostBandInFrontWhateverIsRaised) {
  HWND n1 = nullptr, n2 = nullptr, t1 = nullptr;
  // Runs one action as a short program of its own and waits for it, so the stack can be checked
  // after each change. The program holds its own copy of fn.
  auto step = [&](std::function<void()> fn) {
    add_program(u"step", [fn](const std::u16string&) {
      fn();
      return 0;
    });
    start(u"step");
    idle();
  };
  add_program(u"stack", [&](const std::u16string&) {
    n1 = make_window({nullptr, u"n1"});
    t1 = make_window({nullptr, u"t1", WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST});
    n2 = make_window({nullptr, u"n2"});
    return message_loop();
  });
  start(u"stack");
  idle();
  // A new window goes to the front of its band. n2 was made after n1 and so stands before it, yet
  // behind t1.
  EXPECT_EQ(titles_front_to_back(), (std::vector<std::u16string>{u"t1", u"n2", u"n1"}));

  step([&] { SetForegroundWindow(n1); });
  EXPECT_EQ(titles_front_to_back(), (std::vector<std::u16string>{u"t1", u"n1", u"n2"}));

  // n2 changes band and enters at the front of the topmost one, ahead of t1. The flags leave its
  // place, size and activation alone.
  step([&] { SetWindowPos(n2, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); });
  EXPECT_EQ(titles_front_to_back(), (std::vector<std::u16string>{u"n2", u"t1", u"n1"}));

  // On leaving the topmost band t1 becomes the first of the ordinary windows, not the last: n2,
  // then t1, then n1.
  step([&] { SetWindowPos(t1, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); });
  EXPECT_EQ(titles_front_to_back(), (std::vector<std::u16string>{u"n2", u"t1", u"n1"}));

  // HWND_TOP does not change the band, so n1 passes t1 but stays behind n2. SWP_NOACTIVATE is left
  // out here, and n1 is expected in the foreground below although it is second in the stack.
  step([&] { SetWindowPos(n1, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); });
  EXPECT_EQ(titles_front_to_back(), (std::vector<std::u16string>{u"n2", u"n1", u"t1"}));

  std::vector<HWND> enumerated;
  step([&] {
    // The callback captures nothing, as a plain function pointer requires, so the vector travels
    // through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND h, LPARAM p) {
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&enumerated));
  });
  EXPECT_EQ(enumerated, (std::vector<HWND>{n2, n1, t1}));
  outside([&] {
    auto all = wm().windows();
    EXPECT_TRUE(all[0].topmost);
    EXPECT_FALSE(all[2].topmost);
    EXPECT_TRUE(all[1].foreground);
  });
}

// A child has no topmost band: asked for it, it goes in front of its
// siblings, as a strip laid over another program's page does.
TEST_F(WindowTest, AChildAskedToBeTopmostGoesInFrontOfItsSiblings) {
  HWND parent = nullptr, first = nullptr, later = nullptr;
  POINT where{};
  HWND before = nullptr, after = nullptr;
  add_program(u"page", [&](const std::u16string&) {
    parent = make_window({nullptr, u"page"});
    first = make_window({nullptr, u"", WS_VISIBLE | WS_CHILD, {0, 0, 100, 100}, parent, 0, 1});
    // The children overlap from (50, 50) to (100, 100), so the point (75, 75) lies in both and the
    // one in front answers for it.
    later = make_window({nullptr, u"", WS_VISIBLE | WS_CHILD, {50, 50, 150, 150}, parent, 0, 2});
    where = {75, 75};
    // Among siblings the earlier child is in front, the reverse of top-level windows, so the
    // answer is first until the order is changed.
    before = ChildWindowFromPoint(parent, where);
    SetWindowPos(later, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = ChildWindowFromPoint(parent, where);
    return 0;
  });
  start(u"page");
  idle();
  EXPECT_EQ(before, first);
  EXPECT_EQ(after, later);
  outside([&] { EXPECT_FALSE(wm().info(later)->topmost); });
}

TEST_F(WindowTest, FindWindowMatchesTheClassIgnoringCaseAndTheTitleExactly) {
  HWND bar = nullptr, desktop = nullptr;
  add_program(u"shell", [&](const std::u16string&) {
    bar = make_window({nullptr, u"", WS_VISIBLE, {0, 0, 240, 26}, nullptr, 0, 0, u"HHTaskBar"});
    // Made with style 0 and so not visible; FindWindowW is expected to find it all the same.
    desktop = make_window({nullptr, u"Desktop", 0, {0, 0, 240, 320}, nullptr, 0, 0, u"DesktopExplorerWindow"});
    return message_loop();
  });
  start(u"shell");
  idle();
  struct Case {
    const WCHAR* cls;
    const WCHAR* title;
    // Points at the handle variable, which is read when the results are compared; none stands for
    // no match.
    HWND* expected;
  };
  HWND none = nullptr;
  // A null argument matches anything. When both are given they must fit the same window: HHTaskBar
  // with the title Desktop finds nothing, although each of them fits some window.
  const Case cases[] = {
      {u"HHTaskBar", nullptr, &bar},         {u"hhtaskbar", nullptr, &bar},
      {nullptr, u"Desktop", &desktop},       {nullptr, u"desktop", &none},
      {u"DesktopExplorerWindow", u"Desktop", &desktop}, {u"HHTaskBar", u"Desktop", &none},
      {u"NoSuchClass", nullptr, &none},
  };
  std::vector<HWND> found;
  add_program(u"finder", [&](const std::u16string&) {
    for (const auto& c : cases) found.push_back(FindWindowW(c.cls, c.title));
    return 0;
  });
  start(u"finder");
  idle();
  // Stops the test on a mismatch, because the loop below uses the index of a result to look up its
  // case.
  ASSERT_EQ(found.size(), std::size(cases));
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], *cases[i].expected) << "case " << i;
}

// A window's procedure can be replaced from within its program, and the old one is handed back so
// the new one can pass messages on. Another program asking for the same is refused.
TEST_F(WindowTest, SubclassingChainsProceduresAndStaysWithinTheProgram) {
  struct Chain {
    WNDPROC original = nullptr;
    std::vector<std::string> calls;
  };
  Chain chain;
  LONG_PTR foreign = 1;
  DWORD foreign_error = 0;
  LRESULT result = 0;
  const Handler* base = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_APP) {
      chain.calls.push_back("base");
      return 5;
    }
    return DefWindowProcW(h, m, wp, lp);
  });
  add_program(u"sub", [&](const std::u16string&) {
    HWND w = make_window({base, u"Sub"});
    HWND context = make_window({nullptr, u"ChainContext", 0});
    // The replacement procedure cannot capture anything, so it reaches the chain through the ID
    // slot of this hidden window, which it finds by title. The slot must be filled before the
    // replacement is installed, since any message from then on may read it.
    SetWindowLongW(context, GWL_ID, reinterpret_cast<LONG_PTR>(&chain));
    // The return value is the previous procedure. It is stored before the WM_APP below is sent, so
    // the replacement has something to call.
    chain.original = reinterpret_cast<WNDPROC>(SetWindowLongW(
        w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
          auto* c = reinterpret_cast<Chain*>(GetWindowLongW(FindWindowW(nullptr, u"ChainContext"), GWL_ID));
          if (m == WM_APP) c->calls.push_back("sub");
          // The base answers 5 and this adds 1, so a result of 6 proves that the message went
          // through both. Other messages keep the answer of the original.
          return CallWindowProcW(c->original, h, m, wp, lp) + (m == WM_APP ? 1 : 0);
        })));
    result = SendMessageW(w, WM_APP, 0, 0);
    return message_loop();
  });
  add_program(u"other", [&](const std::u16string&) {
    // A refusal returns 0. foreign starts at 1, so the 0 checked below has to come from this call.
    foreign = SetWindowLongW(FindWindowW(nullptr, u"Sub"), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    foreign_error = GetLastError();
    return 0;
  });
  start(u"sub");
  idle();
  start(u"other");
  idle();

  EXPECT_EQ(chain.original, &utest::handler_proc);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(chain.calls, (std::vector<std::string>{"sub", "base"}));
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(foreign_error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(WindowTest, WindowExtraSlotsComeFromTheClassAndOthersAreRefused) {
  LONG_PTR read_back = 0;
  DWORD error = 0;
  add_program(u"extra", [&](const std::u16string&) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    // The class decides how many extra bytes its windows get, so the valid offsets here end just
    // before DLGWINDOWEXTRA.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = u"WithExtra";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"WithExtra", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The address merely serves as a recognisable value as wide as a pointer; a slot that cut it
    // short would fail the comparison below.
    SetWindowLongW(w, DWL_USER, reinterpret_cast<LONG_PTR>(&read_back));
    read_back = GetWindowLongW(w, DWL_USER) == reinterpret_cast<LONG_PTR>(&read_back) ? 1 : 0;
    // GetWindowLongW can return 0 for a slot that holds 0, so the error code alone tells a
    // refusal. It is cleared first to make sure it belongs to the next call.
    SetLastError(0);
    // The first offset past the end of the extra bytes.
    GetWindowLongW(w, DLGWINDOWEXTRA);
    error = GetLastError();
    return 0;
  });
  start(u"extra");
  idle();
  EXPECT_EQ(read_back, 1);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(WindowTest, TabOrderSkipsHiddenDisabledAndNonTabControlsAndWraps) {
  // The ids start at 1, which leaves 0 free to mean that no control was found.
  enum { A = 1, B, C, D, E, F, G };
  std::vector<int> order;
  add_program(u"dialog", [&](const std::u16string&) {
    HWND dlg = make_window({nullptr, u"Dialog"});
    auto control = [&](int id, DWORD style, HWND parent, DWORD ex = 0) {
      return make_window({nullptr, u"", WS_CHILD | style, {0, 0, 10, 10}, parent, ex, id});
    };
    HWND a = control(A, WS_VISIBLE | WS_TABSTOP, dlg);
    control(B, WS_VISIBLE, dlg);
    control(C, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, dlg);
    control(D, WS_TABSTOP, dlg);
    // WS_EX_CONTROLPARENT lets the search go inside the group: E is no stop itself, but its child
    // F is.
    HWND group = control(E, WS_VISIBLE, dlg, WS_EX_CONTROLPARENT);
    control(F, WS_VISIBLE | WS_TABSTOP, group);
    HWND g = control(G, WS_VISIBLE | WS_TABSTOP, dlg);
    auto id = [](HWND h) { return h ? GetDlgCtrlID(h) : 0; };
    // Forward from A, the search passes B (no tab stop), C (disabled) and D (hidden), then enters
    // E and stops at F. The next call goes on from F to G.
    order.push_back(id(GetNextDlgTabItem(dlg, a, FALSE)));
    order.push_back(id(GetNextDlgTabItem(dlg, GetNextDlgTabItem(dlg, a, FALSE), FALSE)));
    // G is last, so forward wraps to A; backward from A wraps to G. Starting from null gives the
    // first stop, A.
    order.push_back(id(GetNextDlgTabItem(dlg, g, FALSE)));
    order.push_back(id(GetNextDlgTabItem(dlg, a, TRUE)));
    order.push_back(id(GetNextDlgTabItem(dlg, nullptr, FALSE)));
    EnableWindow(a, FALSE);
    EnableWindow(g, FALSE);
    // F keeps its own WS_VISIBLE style but cannot be reached inside a hidden group. With A and G
    // disabled no stop is left, and the result is null.
    ShowWindow(group, SW_HIDE);
    order.push_back(id(GetNextDlgTabItem(dlg, a, FALSE)));
    return 0;
  });
  start(u"dialog");
  idle();
  EXPECT_EQ(order, (std::vector<int>{F, G, A, G, A, 0}));
}

TEST_F(WindowTest, DisablingSendsCancelModeThenEnableAndTakesTheFocus) {
  // A value that is not null, so the null checked later must come from GetFocus.
  HWND focus_after = reinterpret_cast<HWND>(1);
  BOOL first = TRUE, second = FALSE;
  const Handler* h = logging("ctl", {WM_CANCELMODE, WM_ENABLE, WM_KILLFOCUS});
  add_program(u"disabler", [&](const std::u16string&) {
    HWND dlg = make_window({nullptr, u"D"});
    HWND ctl = make_window({h, u"", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, dlg});
    SetFocus(ctl);
    // Drops what creation and focusing logged, so the log starts with the first EnableWindow.
    log.clear();
    // EnableWindow returns whether the window was disabled before the call: FALSE the first time,
    // TRUE the second. The second call changes nothing and sends no messages.
    first = EnableWindow(ctl, FALSE);
    second = EnableWindow(ctl, FALSE);
    focus_after = GetFocus();
    EnableWindow(ctl, TRUE);
    return 0;
  });
  start(u"disabler");
  idle();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(focus_after, nullptr);
  // The focus is lost between the cancel and the enable message, and its wParam of 0 says that no
  // other window receives it. The last entry comes from enabling the control again.
  EXPECT_EQ(log, (std::vector<Event>{{"ctl", WM_CANCELMODE, 0},
                                     {"ctl", WM_KILLFOCUS, 0},
                                     {"ctl", WM_ENABLE, FALSE},
                                     {"ctl", WM_ENABLE, TRUE}}));
}

TEST_F(WindowTest, SetWindowTextOfAnotherProgramsWindowGoesThroughItsProcedure) {
  const Handler* h = logging("bar", {WM_SETTEXT});
  std::u16string seen;
  add_program(u"bar", [&](const std::u16string&) {
    make_window({h, u"Taskrail"});
    return message_loop();
  });
  add_program(u"renamer", [&](const std::u16string&) {
    // The title is set by sending WM_SETTEXT to the owner, which must be in its message loop to
    // answer. The log shows that the procedure saw the message, the changed title that it took
    // effect.
    SetWindowTextW(FindWindowW(nullptr, u"Taskrail"), u"Renamed");
    return 0;
  });
  start(u"bar");
  idle();
  start(u"renamer");
  idle();
  EXPECT_EQ(log, (std::vector<Event>{{"bar", WM_SETTEXT, 0}}));
  outside([&] { EXPECT_EQ(wm().windows().front().title, u"Renamed"); });
}

TEST_F(WindowTest, TurningTheScreenTellsEveryTopLevelWindowAndIsReportedAsNinetyDegrees) {
  std::vector<DWORD> orientations;
  int width = 0;
  const Handler* a = logging("a", {WM_SETTINGCHANGE});
  const Handler* b = logging("b", {WM_SETTINGCHANGE});
  const Handler* child = logging("child", {WM_SETTINGCHANGE});
  // With CDS_TEST the call changes nothing and fills in the present orientation. A failed call
  // adds no entry, so the list would come out too short.
  auto read = [&] {
    DEVMODEW dm{};
    dm.dmSize = sizeof(dm);
    dm.dmFields = DM_DISPLAYORIENTATION;
    if (ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr) == DISP_CHANGE_SUCCESSFUL)
      orientations.push_back(dm.dmDisplayOrientation);
  };
  add_program(u"a", [&](const std::u16string&) {
    HWND w = make_window({a, u"a"});
    make_window({child, u"", WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, w});
    return message_loop();
  });
  add_program(u"b", [&](const std::u16string&) {
    make_window({b, u"b"});
    read();
    DEVMODEW dm{};
    dm.dmSize = sizeof(dm);
    dm.dmFields = DM_DISPLAYORIENTATION;
    dm.dmDisplayOrientation = DMDO_90;
    // Without CDS_TEST the same call turns the screen. The width read afterwards is that of the
    // turned screen, 320.
    ChangeDisplaySettingsEx(nullptr, &dm, nullptr, 0, nullptr);
    read();
    width = GetSystemMetrics(SM_CXSCREEN);
    return message_loop();
  });
  start(u"a");
  idle();
  start(u"b");
  idle();
  EXPECT_EQ(orientations, (std::vector<DWORD>{DMDO_0, DMDO_90}));
  EXPECT_EQ(width, 320);
  // b was made last and is told first. The child has a logging handler too, and its absence here
  // shows that the message goes to top-level windows alone.
  EXPECT_EQ(log, (std::vector<Event>{{"b", WM_SETTINGCHANGE, SETTINGCHANGE_RESET},
                                     {"a", WM_SETTINGCHANGE, SETTINGCHANGE_RESET}}));
}

}  // namespace

namespace {

class InspectionTest : public utest::UserFixture {};

TEST_F(InspectionTest, SnapshotsListControlsWithTheirStateAndATapHitsAControlsCentre) {
  HWND dialog = nullptr;
  std::vector<POINT> taps;
  const Handler* ok = handler([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The coordinates are relative to the button's own client area, not to the screen.
    if (m == WM_LBUTTONUP) taps.push_back({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return DefWindowProcW(h, m, wp, lp);
  });
  add_program(u"form", [&](const std::u16string&) {
    // A popup without border or caption, so its client area starts at the window's own corner, (0,
    // 26).
    dialog = make_window({nullptr, u"Settings", WS_VISIBLE | WS_POPUP, {0, 26, 240, 320}, nullptr, 0, 0, u"Dialog"});
    HWND group = make_window({nullptr, u"Group", WS_CHILD | WS_VISIBLE, {0, 0, 240, 100}, dialog, 0, 10});
    make_window({nullptr, u"Name", WS_CHILD | WS_VISIBLE | WS_DISABLED, {5, 5, 100, 25}, group, 0, 11});
    make_window({ok, u"OK", WS_CHILD | WS_VISIBLE, {20, 200, 80, 230}, dialog, 0, 1});
    make_window({nullptr, u"Hidden", WS_CHILD, {0, 0, 10, 10}, dialog, 0, 12});
    return message_loop();
  });
  start(u"form");
  idle();

  outside([&] {
    auto top = wm().windows();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].class_name, u"Dialog");
    EXPECT_EQ(top[0].title, u"Settings");
    EXPECT_TRUE(top[0].visible && top[0].enabled && top[0].foreground && !top[0].topmost);
    EXPECT_EQ(top[0].rect.top, 26);
    // As in FindWindowW, the class is compared without regard to case, and a criterion left as {}
    // does not narrow the search.
    EXPECT_EQ(wm().find_window(u"dialog", {}), dialog);
    EXPECT_EQ(wm().find_window({}, u"Settings"), dialog);

    auto controls = wm().children(dialog);
    std::vector<int> ids;
    for (auto& c : controls) ids.push_back(c.id);
    // Descendants are listed depth first: the group 10, its child 11, then 1 and 12. Hidden
    // controls are listed too.
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 1, 12}));
    EXPECT_EQ(controls[1].title, u"Name");
    EXPECT_FALSE(controls[1].enabled);
    EXPECT_EQ(controls[1].parent, controls[0].handle);
    EXPECT_EQ(controls[1].rect.left, 5);
    // Rectangles are in screen coordinates: dialog top 26, group at 0, control at 5, which makes
    // 31.
    EXPECT_EQ(controls[1].rect.top, 31);
    EXPECT_FALSE(controls[3].visible);
    EXPECT_EQ(wm().control(dialog, 11), controls[1].handle);
    // The tap arrives as input that the program handles during the next idle(), so taps is checked
    // after that call. The button is 60 x 30 and its centre is (30, 15).
    EXPECT_TRUE(wm().tap(wm().control(dialog, 1)));
    EXPECT_FALSE(wm().tap(wm().control(dialog, 12))) << "a hidden control cannot be tapped";
  });
  idle();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].x, 30);
  EXPECT_EQ(taps[0].y, 15);
}

}  // namespace
