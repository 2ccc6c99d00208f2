// Dialogs from templates: pixel positions, the dialog manager's keys, focus
// and the default button, modal loops inside modal loops.
#include <gtest/gtest.h>

#include <vector>

#include "controls_fixture.h"

namespace {

using ctest::ControlsFixture;

// Opens dialogs from templates and checks where their controls land, how keys, focus and the
// default button behave, and how modal loops nest and end. The outer dialog can open the inner
// one, and the inner one a message box; both procedures note commands and results in one shared
// record passed along as the dialog parameter. A test usually starts with run_outer(), acts
// through taps and keys that wait for idle, then reads that record and the result of the modal
// call. Tests of layout, failure and hiding bring their own programs.
constexpr int kEdit = 1001, kCheck = 1002, kOther = 1003, kDisabled = 1004, kInner = 1005, kBox = 1006;

// The order is the tab order that the tests count on: kEdit, kCheck, kOther, IDOK, IDCANCEL.
// kDisabled is skipped, and kInner and kBox have no WS_TABSTOP. Adding or moving a tab stop
// changes the number of Tabs the key tests need.
const kp::res::DialogItem kItems[] = {
    {kEdit, WC_EDITW, u"", 10, 10, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kCheck, WC_BUTTONW, u"Check", 10, 30, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {kDisabled, WC_BUTTONW, u"Off", 80, 30, 30, 10, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_DISABLED},
    {kOther, WC_BUTTONW, u"Other", 10, 50, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {IDOK, WC_BUTTONW, u"OK", 60, 50, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {IDCANCEL, WC_BUTTONW, u"Cancel", 110, 50, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {kInner, WC_BUTTONW, u"Inner", 10, 70, 40, 14, BS_PUSHBUTTON | WS_VISIBLE},
    {kBox, WC_BUTTONW, u"Box", 60, 70, 40, 14, BS_PUSHBUTTON | WS_VISIBLE},
};
// kBox comes first, so it has the focus when the inner dialog opens.
const kp::res::DialogItem kInnerItems[] = {
    {kBox, WC_BUTTONW, u"Ask", 10, 10, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {IDOK, WC_BUTTONW, u"OK", 60, 10, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
};
const kp::res::Dialog kDialogs[] = {
    {.id = 100,
     .caption = u"Outer",
     .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
     .x = 0,
     .y = 20,
     .cx = 160,
     .cy = 100,
     .items = kItems},
    {.id = 101,
     .caption = u"Inner",
     .font = u"Tahoma",
     .style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_CENTER,
     .cx = 120,
     .cy = 40,
     .items = kInnerItems},
};
const kp::res::ResourceTable kTable{.dialogs = kDialogs};

// What the dialog procedures of these tests saw; the dialogs get it as
// their parameter and keep it in DWL_USER.
struct Seen {
  // Clicks from both dialogs in the order they were handled, which lets a test check the whole
  // sequence at once.
  std::vector<int> commands;
  // -1 is no button's id, so it means that the box has not been answered.
  int message_box_answer = -1;
  INT_PTR inner_result = -1;
  bool outer_disabled_during_inner = false;
  // Set by a test before the inner dialog is closed; inner_proc then ends the owner with 7 ahead
  // of itself.
  bool end_owner_first = false;
};

// Has to be called for WM_INITDIALOG before the procedure filters messages, or the pointer would
// not be stored. Until then DWL_USER is 0 and the result is null, which both procedures check.
Seen* seen_of(HWND h, UINT msg, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongW(h, DWL_USER, lp);
  return reinterpret_cast<Seen*>(GetWindowLongW(h, DWL_USER));
}

INT_PTR inner_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Seen* seen = seen_of(h, msg, lp);
  // BN_CLICKED is 0, the code that also comes with the commands the dialog manager makes from
  // Enter and Escape, so those pass along with real clicks. Other notifications are left
  // unhandled.
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED || !seen) return FALSE;
  const int id = LOWORD(wp);
  seen->commands.push_back(id);
  if (id == kBox) {
    // Read before the message box opens, while the inner dialog's own modal loop is what keeps the
    // outer one disabled.
    seen->outer_disabled_during_inner = !IsWindowEnabled(FindWindowW(nullptr, u"Outer"));
    seen->message_box_answer = MessageBoxW(h, u"Go on?", u"Question", MB_YESNO | MB_ICONQUESTION);
  } else if (id == IDOK || id == IDCANCEL) {
    // The outer dialog may be asked to end first: its loop waits for this one.
    if (seen->end_owner_first) EndDialog(GetWindow(h, GW_OWNER), 7);
    // 42 and 43 differ from the button ids and from the owner's 7, so a test can tell which
    // EndDialog call a result came from.
    EndDialog(h, id == IDOK ? 42 : 43);
  }
  return TRUE;
}

INT_PTR outer_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Seen* seen = seen_of(h, msg, lp);
  // Keeps the edit's notifications, such as EN_CHANGE, out of the recorded commands.
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED || !seen) return FALSE;
  const int id = LOWORD(wp);
  seen->commands.push_back(id);
  if (id == kInner) {
    // Runs the inner loop inside the handling of this click, so outer_proc does not return until
    // the inner dialog has ended. Passing h as the owner disables the outer dialog meanwhile, and
    // passing seen on makes both write to the same record.
    seen->inner_result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), h, &inner_proc,
                                         reinterpret_cast<LPARAM>(seen));
  } else if (id == IDOK || id == IDCANCEL || id == kOther) {
    EndDialog(h, id);
  }
  return TRUE;
}

class DialogTest : public ControlsFixture {
 protected:
  // Runs the outer dialog modally in a program; the result lands in `result`.
  void run_outer() {
    add_program(u"dialogs", [this](const std::u16string&) {
      use_resources(kTable);
      // Blocks until the dialog ends, so result changes no sooner than that. run_outer() itself
      // returns as soon as the device is idle, with the dialog open.
      result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, &outer_proc,
                               reinterpret_cast<LPARAM>(&seen));
      return 0;
    });
    start(u"dialogs");
    idle();
    outer = window(u"Outer");
  }
  Seen seen;
  // Means that the modal call has not returned. -1 would not do, as DialogBoxParamW returns it on
  // failure.
  INT_PTR result = -2;
  HWND outer = nullptr;
};

TEST_F(DialogTest, ControlsLandWhereTheirDialogUnitsSay) {
  std::vector<RECT> rects;
  RECT client_on_screen{}, window_rect{};
  add_program(u"layout", [&](const std::u16string&) {
    use_resources(kTable);
    // Modeless, so the program can measure the controls itself and then leave, with no loop to
    // end.
    HWND dlg = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, nullptr, 0);
    GetWindowRect(dlg, &window_rect);
    GetClientRect(dlg, &client_on_screen);
    // A RECT is laid out as two POINTs, so mapping two points turns both corners into screen
    // coordinates.
    MapWindowPoints(dlg, nullptr, reinterpret_cast<POINT*>(&client_on_screen), 2);
    // IDOK, at 60, 50 with a size of 40 x 14 units, should come out as 90, 75 to 150, 96 in client
    // pixels.
    for (int id : {kEdit, kCheck, kOther, IDOK}) {
      RECT r{};
      GetWindowRect(GetDlgItem(dlg, id), &r);
      MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
      rects.push_back(r);
    }
    return 0;
  });
  start(u"layout");
  idle();
  // 6 x 12 base units: x * 3 / 2, y * 3 / 2.
  const RECT expected[] = {{15, 15, 165, 33}, {15, 45, 105, 60}, {15, 75, 75, 96}, {90, 75, 150, 96}};
  ASSERT_EQ(rects.size(), 4u);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rects[i].left, expected[i].left);
    EXPECT_EQ(rects[i].top, expected[i].top);
    EXPECT_EQ(rects[i].right, expected[i].right);
    EXPECT_EQ(rects[i].bottom, expected[i].bottom);
  }
  // The template's 160 x 100 units are the client area: the whole width.
  EXPECT_EQ(client_on_screen.right - client_on_screen.left, 240);
  EXPECT_EQ(client_on_screen.bottom - client_on_screen.top, 150);
  // y 20 units down; the frame comes around the client area.
  EXPECT_EQ(window_rect.top, 30);
  // The frame's top edge is at 30, so the client area begins at 57, below 27 pixels of border and
  // caption.
  EXPECT_EQ(client_on_screen.top - window_rect.top, 27);
}

TEST_F(DialogTest, ACentredDialogIsInTheMiddleOfTheScreen) {
  run_outer();
  ASSERT_TRUE(tap(control(outer, kInner)));
  auto i = info(window(u"Inner"));
  ASSERT_TRUE(i);
  const int width = i->rect.right - i->rect.left, height = i->rect.bottom - i->rect.top;
  // 120 units make 180 pixels, and the frame adds one on either side. The left edge is then (240 -
  // 182) / 2 = 29.
  EXPECT_EQ(width, 180 + 2);
  EXPECT_EQ(i->rect.left, (240 - width) / 2);
  EXPECT_EQ(i->rect.top, (320 - height) / 2);
}

TEST_F(DialogTest, KeysEndTheDialogAsTheDialogManagerSays) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    INT_PTR result;
  };
  // The keys start from kEdit. Seven Tabs go to kCheck, kOther, IDOK, IDCANCEL, back to kEdit,
  // kCheck and kOther, where Enter presses that button. Shift+Tab wraps the other way, from kEdit
  // to IDCANCEL.
  const Case cases[] = {
      {"Enter in the edit presses the default button", {VK_RETURN}, IDOK},
      {"Escape is Cancel", {VK_ESCAPE}, IDCANCEL},
      {"Enter on a focused push button presses that one", {VK_TAB, VK_TAB, VK_RETURN}, kOther},
      {"Tab skips the disabled button and wraps around",
       {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN},
       kOther},
      {"Shift+Tab goes backwards", {VK_SHIFT, VK_TAB, VK_RETURN}, IDCANCEL},
      {"Space presses the focused button", {VK_TAB, VK_TAB, VK_TAB, VK_SPACE}, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has ended its dialog, so each one gets a new device. result is a member and
    // keeps its old value unless it is reset too.
    make_device();
    result = -2;
    run_outer();
    ASSERT_TRUE(outer);
    bool shift = false;
    for (UINT k : c.keys) {
      if (k == VK_SHIFT) {  // held for the next key
        shift = true;
        continue;
      }
      // press() waits for idle, so Shift stays down until the Tab has been handled and goes up
      // before the next key.
      if (shift) outside([&] { wm().key(VK_SHIFT, true); });
      press(k);
      if (shift) outside([&] { wm().key(VK_SHIFT, false); });
      shift = false;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(window(u"Outer"));
  }
}

TEST_F(DialogTest, TheFocusStartsOnTheFirstTabStopAndTheDefaultFollowsPushButtons) {
  run_outer();
  auto focused = [&](int id) {
    auto i = info(control(outer, id));
    return i && i->focused;
  };
  EXPECT_TRUE(focused(kEdit));
  DWORD ok_style = 0, other_style = 0;
  HWND ok = control(outer, IDOK), other = control(outer, kOther);
  // Reads both button types again each time it is called. The mask drops the other style bits,
  // which would spoil the comparison.
  auto styles = [&] {
    outside([&] {
      ok_style = static_cast<DWORD>(GetWindowLongW(ok, GWL_STYLE)) & BS_TYPEMASK;
      other_style = static_cast<DWORD>(GetWindowLongW(other, GWL_STYLE)) & BS_TYPEMASK;
    });
  };
  styles();
  EXPECT_EQ(ok_style, BS_DEFPUSHBUTTON);
  // The first Tab reaches the check box and the second goes past the disabled button to kOther,
  // which takes over the default look while it has the focus.
  press(VK_TAB);
  press(VK_TAB);
  EXPECT_TRUE(focused(kOther));
  styles();
  EXPECT_EQ(other_style, BS_DEFPUSHBUTTON);
  EXPECT_EQ(ok_style, BS_PUSHBUTTON);
  press(VK_TAB);
  press(VK_TAB);
  press(VK_TAB);  // back in the edit: the real default comes back
  EXPECT_TRUE(focused(kEdit));
  styles();
  EXPECT_EQ(ok_style, BS_DEFPUSHBUTTON);
  EXPECT_EQ(other_style, BS_PUSHBUTTON);
}

TEST_F(DialogTest, AModalDialogInsideAModalDialogThenAMessageBoxInsideThat) {
  run_outer();
  ASSERT_TRUE(tap(control(outer, kInner)));
  HWND inner = window(u"Inner");
  ASSERT_TRUE(inner);
  EXPECT_FALSE(enabled(outer));
  ASSERT_TRUE(tap(control(inner, kBox)));
  HWND box = window(u"Question");
  ASSERT_TRUE(box);
  EXPECT_FALSE(enabled(inner));
  // The message box disables just its owner, the inner dialog. The outer one was already disabled
  // by the inner dialog's loop.
  EXPECT_TRUE(seen.outer_disabled_during_inner);
  // The box's buttons are found by their results.
  EXPECT_EQ(text_of(control(box, IDYES)), u"Yes");
  EXPECT_EQ(text_of(control(box, IDNO)), u"No");
  ASSERT_TRUE(tap(control(box, IDNO)));
  EXPECT_EQ(seen.message_box_answer, IDNO);
  EXPECT_FALSE(window(u"Question"));
  EXPECT_TRUE(enabled(inner));
  EXPECT_TRUE(window(u"Outer"));
  // The focus is back on "Ask": Enter would ask again.
  auto ask = info(control(inner, kBox));
  ASSERT_TRUE(ask);
  EXPECT_TRUE(ask->focused);
  ASSERT_TRUE(tap(control(inner, IDOK)));
  EXPECT_EQ(seen.inner_result, 42);
  EXPECT_FALSE(window(u"Inner"));
  EXPECT_TRUE(enabled(outer));
  auto o = info(outer);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->foreground);
  // Escape reaches the outer dialog because it is in the foreground again after the inner one has
  // closed.
  press(VK_ESCAPE);
  EXPECT_EQ(result, IDCANCEL);
  // The answer to the message box is missing here, since it comes back as a return value and not
  // as a command to either procedure.
  EXPECT_EQ(seen.commands, (std::vector<int>{kInner, kBox, IDOK, IDCANCEL}));
}

TEST_F(DialogTest, EndingTheOuterDialogFromInsideTheInnerWaitsForTheInnerLoop) {
  seen.end_owner_first = true;
  run_outer();
  ASSERT_TRUE(tap(control(outer, kInner)));
  ASSERT_TRUE(window(u"Inner"));
  // Opening the inner dialog must leave the outer call waiting; the request to end the outer one
  // comes with the tap below.
  EXPECT_EQ(result, -2);
  ASSERT_TRUE(tap(control(window(u"Inner"), IDOK)));
  // Both loops have ended, the inner one first, each with its own result.
  EXPECT_FALSE(window(u"Inner"));
  EXPECT_FALSE(window(u"Outer"));
  EXPECT_EQ(seen.inner_result, 42);
  // The 7 was set first but could come back no sooner than the inner call, which was still running
  // inside outer_proc.
  EXPECT_EQ(result, 7);
}

TEST_F(DialogTest, EscapeDoesNothingWhenCancelIsDisabled) {
  run_outer();
  HWND cancel = control(outer, IDCANCEL);
  add_program(u"disabler", [&](const std::u16string&) {
    EnableWindow(cancel, FALSE);
    return 0;
  });
  start(u"disabler");
  idle();
  press(VK_ESCAPE);
  EXPECT_TRUE(window(u"Outer"));
  EXPECT_EQ(result, -2);
  // Enter still works, which shows that Escape was refused and the dialog did not just stop taking
  // keys.
  press(VK_RETURN);
  EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, DefaultIdMovesWithDmSetDefId) {
  run_outer();
  add_program(u"mover", [&](const std::u16string&) {
    SendMessageW(outer, DM_SETDEFID, kOther, 0);
    return 0;
  });
  start(u"mover");
  idle();
  DWORD other_style = 0;
  LRESULT def = 0;
  HWND other = control(outer, kOther);
  add_program(u"reader", [&](const std::u16string&) {
    other_style = static_cast<DWORD>(GetWindowLongW(other, GWL_STYLE)) & BS_TYPEMASK;
    // DM_GETDEFID answers with two parts, the id in the low word and DC_HASDEFID in the high word,
    // which are compared separately below.
    def = SendMessageW(outer, DM_GETDEFID, 0, 0);
    return 0;
  });
  start(u"reader");
  idle();
  EXPECT_EQ(LOWORD(def), kOther);
  EXPECT_EQ(HIWORD(def), DC_HASDEFID);
  EXPECT_EQ(other_style, BS_DEFPUSHBUTTON);
  // The focus is still in the edit, so Enter goes to the default id, now kOther, and outer_proc
  // ends the dialog with it.
  press(VK_RETURN);
  EXPECT_EQ(result, kOther);
}

TEST_F(DialogTest, AMissingTemplateOrControlClassFailsCleanly) {
  // These are static because the table is registered by address, so its data must outlive the
  // registration call.
  static const kp::res::DialogItem bad_items[] = {{1, u"NoSuchClass", u"", 0, 0, 10, 10, WS_VISIBLE}};
  static const kp::res::Dialog bad[] = {{.id = 7, .caption = u"Bad", .style = WS_POPUP, .cx = 20, .cy = 20, .items = bad_items}};
  static const kp::res::ResourceTable table{.dialogs = bad};
  INT_PTR missing = 0, broken = 0;
  DWORD missing_error = 0, broken_error = 0;
  add_program(u"bad", [&](const std::u16string&) {
    use_resources(table);
    // The table holds dialog 7 and nothing else, so 8 cannot be found. The error is read straight
    // after the call, before the next one can replace it.
    missing = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8), nullptr, nullptr, 0);
    missing_error = GetLastError();
    // The template exists, but one control names a class that is not registered. The whole dialog
    // fails, and no window titled Bad may be left behind.
    broken = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(7), nullptr, nullptr, 0);
    broken_error = GetLastError();
    return 0;
  });
  start(u"bad");
  idle();
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(missing_error, static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(broken, -1);
  EXPECT_EQ(broken_error, static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_FALSE(window(u"Bad"));
}

}  // namespace

namespace {

const kp::res::Dialog kHiddenDialogs[] = {
    {.id = 102, .caption = u"Quiet", .style = WS_POPUP | WS_VISIBLE, .cx = 100, .cy = 20},
};
const kp::res::ResourceTable kHiddenTable{.dialogs = kHiddenDialogs};

// Shows itself while it initialises, then hides again, as a strip that
// waits to be needed does.
INT_PTR quiet_proc(HWND h, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  SetWindowPos(h, HWND_TOPMOST, 0, 0, 100, 20, SWP_SHOWWINDOW);
  // Hiding comes last, so it is the state that has to survive, although both the template's
  // WS_VISIBLE and the call above asked for a visible window.
  ShowWindow(h, SW_HIDE);
  return TRUE;
}

// A visible template's dialog that hid itself while it initialised stays
// hidden, in the modal loop too; one that did nothing is shown.
TEST_F(DialogTest, ADialogThatHidItselfWhileItInitialisedStaysHidden) {
  add_program(u"quiet", [](const std::u16string&) {
    use_resources(kHiddenTable);
    // Nothing ends this dialog, so its program stays in the modal loop while the test looks at the
    // window and then starts the outer dialog beside it.
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(102), nullptr, &quiet_proc, 0);
    return 0;
  });
  start(u"quiet");
  idle();
  const HWND quiet = window(u"Quiet");
  // The lookup finds hidden windows too, so this proves that the dialog exists before its
  // visibility is judged.
  ASSERT_NE(quiet, nullptr);
  std::optional<kp::user::WindowInfo> shown;
  outside([&] { shown = wm().info(quiet); });
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->visible);

  // The counterpart: outer_proc does no more than store its parameter while initialising, so the
  // template's WS_VISIBLE must take effect.
  run_outer();
  ASSERT_NE(outer, nullptr);
  outside([&] { shown = wm().info(outer); });
  EXPECT_TRUE(shown->visible);
}

}  // namespace
