// The basic controls as a user meets them: typing into edits, check boxes
// and radio groups, taps on statics, message boxes of every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/message_box.h"
#include "controls_fixture.h"

namespace {

// Drives a dialog of edits, buttons and statics by taps, keys and typed text, and checks what the
// controls hold and what they tell their parent. SetUp runs the dialog modally in a program; its
// procedure adds the commands it receives to a log that the tests read once the device is idle.
// Messages that must come from a device thread, such as BM_GETCHECK, are sent by short helper
// programs. Message boxes are raised by programs of their own.
constexpr int kPlain = 1001, kPassword = 1002, kReadOnly = 1003, kNumber = 1004, kNarrow = 1005, kCheck = 1006,
              kRadio1 = 1007, kRadio2 = 1008, kHidden = 1009, kNotify = 1010, kQuiet = 1011, kUnder = 1012,
              kThree = 1013;

// The order counts. WS_GROUP on kRadio1 opens the radio group and the one on kNotify closes it, so
// kRadio1, kRadio2 and kHidden belong together. kHidden has no WS_VISIBLE, and kNarrow differs
// from kPlain in lacking ES_AUTOHSCROLL. In dialog units kQuiet spans 55 to 85 by 97 to 105,
// wholly inside kUnder.
const kp::res::DialogItem kItems[] = {
    {kPlain, WC_EDITW, u"", 5, 5, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kPassword, WC_EDITW, u"", 5, 20, 100, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kReadOnly, WC_EDITW, u"fixed", 5, 35, 100, 12, ES_READONLY | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kNumber, WC_EDITW, u"", 5, 50, 40, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kNarrow, WC_EDITW, u"", 50, 50, 20, 12, WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kCheck, WC_BUTTONW, u"Check", 5, 65, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {kThree, WC_BUTTONW, u"Three", 60, 65, 50, 10, BS_AUTO3STATE | WS_TABSTOP | WS_VISIBLE},
    {kRadio1, WC_BUTTONW, u"One", 5, 80, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {kRadio2, WC_BUTTONW, u"Two", 50, 80, 40, 10, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {kHidden, WC_BUTTONW, u"Hidden", 95, 80, 40, 10, BS_AUTORADIOBUTTON},
    {kNotify, WC_STATICW, u"100 %", 5, 95, 40, 12, SS_CENTER | SS_NOTIFY | WS_GROUP | WS_VISIBLE},
    // A plain text in front of a button: taps go through it to the button.
    {kQuiet, WC_STATICW, u"label", 55, 97, 30, 8, SS_LEFT | WS_VISIBLE},
    {kUnder, WC_BUTTONW, u"Under", 50, 95, 60, 14, BS_PUSHBUTTON | WS_VISIBLE},
};
const kp::res::Dialog kDialogs[] = {
    {.id = 100, .caption = u"Controls", .style = WS_POPUP | WS_CAPTION | WS_VISIBLE, .cx = 160, .cy = 120,
     .items = kItems}};
const kp::res::ResourceTable kTable{.dialogs = kDialogs};

// Written by the dialog procedure on the program's side and read by the tests after idle().
struct Log {
  std::vector<std::pair<int, int>> commands;  // (id, code)
};

INT_PTR recording_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongW(h, DWL_USER, lp);
  // Messages can arrive before WM_INITDIALOG has stored the address; the slot is then 0, which is
  // why log is tested below.
  auto* log = reinterpret_cast<Log*>(GetWindowLongW(h, DWL_USER));
  if (msg == WM_COMMAND && log) {
    log->commands.emplace_back(LOWORD(wp), HIWORD(wp));
    // No item has this id. The dialog manager sends it for Escape.
    if (LOWORD(wp) == IDCANCEL) EndDialog(h, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

class BasicControlsTest : public ctest::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    add_program(u"controls", [this](const std::u16string&) {
      use_resources(kTable);
      // Does not return while the dialog is open, so the program stays in the modal loop and the
      // window has to be looked up from the outside.
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, &recording_proc,
                      reinterpret_cast<LPARAM>(&log));
      return 0;
    });
    start(u"controls");
    idle();
    dlg = window(u"Controls");
  }
  // Runs `body` on a device thread of a helper program.
  void on_device(const std::function<void()>& body) {
    // The body is copied into the program, but what it captured by reference still belongs to the
    // caller. start() and idle() hold the caller here until the helper has run, so results written
    // through such captures can be read on return.
    add_program(u"helper", [body](const std::u16string&) {
      body();
      return 0;
    });
    start(u"helper");
    idle();
  }
  // Taps the control to give it the focus, then presses End, since the caret must stand behind any
  // existing text wherever the tap put it. The keys are pressed after the text, and the result is
  // read back as the control's title.
  std::u16string typed(int id, std::u16string_view text, std::vector<UINT> keys = {}) {
    EXPECT_TRUE(tap(control(dlg, id)));
    press(VK_END);
    type(text);
    for (UINT k : keys) press(k);
    return text_of(control(dlg, id));
  }
  int check_of(int id) {
    // Differs from the three BST_ check states, so a helper that did not run shows up as a failed
    // comparison.
    int v = -1;
    HWND h = control(dlg, id);
    on_device([&] { v = static_cast<int>(SendMessageW(h, BM_GETCHECK, 0, 0)); });
    return v;
  }
  HWND dlg = nullptr;
  Log log;
};

TEST_F(BasicControlsTest, TypingIntoEdits) {
  struct Case {
    const char* what;
    int id;
    std::u16string text;
    std::vector<UINT> keys;
    std::u16string expected;
  };
  // In the second case two backspaces take c and b from abc, and d follows the a. In the third,
  // two steps left put the caret between b and c, and Delete removes the c.
  const Case cases[] = {
      {"plain typing", kPlain, u"hello", {}, u"hello"},
      {"backspace deletes before the caret", kPlain, u"abc\b\bd", {}, u"ad"},
      {"delete after moving left", kPlain, u"abcd", {VK_LEFT, VK_LEFT, VK_DELETE}, u"abd"},
      {"a password keeps what is typed", kPassword, u"secret", {}, u"secret"},
      {"read-only refuses typing", kReadOnly, u"more", {VK_BACK, VK_DELETE}, u"fixed"},
      {"numbers only", kNumber, u"1a2-3", {}, u"123"},
      {"without sideways scrolling the text stops at the width", kNarrow, u"wwwwwwwwwwww", {}, u"ww"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh device for each case; on the old one the text would be added behind what the case
    // before had typed. The log is cleared before SetUp so that it holds just the new dialog's
    // commands.
    make_device();
    log.commands.clear();
    SetUp();
    ASSERT_TRUE(dlg);
    const std::u16string got = typed(c.id, c.text, c.keys);
    // How many letters fit depends on the font, so this case checks that some but not all were
    // taken. Its expected text in the table is not compared.
    if (c.id == kNarrow) {
      EXPECT_LT(got.size(), c.text.size());
      EXPECT_FALSE(got.empty());
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
}

TEST_F(BasicControlsTest, APasswordShowsStarsAndTellsItsCharacter) {
  typed(kPassword, u"ab");
  LRESULT star = 0;
  HWND h = control(dlg, kPassword);
  on_device([&] { star = SendMessageW(h, EM_GETPASSWORDCHAR, 0, 0); });
  EXPECT_EQ(star, u'*');
}

TEST_F(BasicControlsTest, EditsTellTheirParentOfChanges) {
  typed(kPlain, u"xy");
  int changes = 0;
  // The code is compared too, because an edit sends its parent other notifications, such as those
  // about focus.
  for (auto [id, code] : log.commands)
    if (id == kPlain && code == EN_CHANGE) ++changes;
  EXPECT_EQ(changes, 2);
}

TEST_F(BasicControlsTest, SelectionLimitAndReplace) {
  HWND h = control(dlg, kPlain);
  std::u16string text;
  DWORD from = 0, to = 0;
  on_device([&] {
    SetWindowTextW(h, u"abcdef");
    // Selects positions 1 to 3, the letters bc, which EM_REPLACESEL turns into XY: abcdef becomes
    // aXYdef, six characters long.
    SendMessageW(h, EM_SETSEL, 1, 3);
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    SendMessageW(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"XY"));
    SendMessageW(h, EM_LIMITTEXT, 7, 0);
    // Leaves the whole text selected. The tap and End further down must undo that, or the typed 1
    // would replace the text instead of following it.
    SendMessageW(h, EM_SETSEL, 0, -1);
  });
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(to, 3u);
  EXPECT_EQ(text_of(h), u"aXYdef");
  // The limit holds for typing.
  ASSERT_TRUE(tap(h));
  press(VK_END);
  // Six of the seven permitted characters are in use, so the 1 is taken and the 2 and 3 are
  // refused.
  type(u"123");
  EXPECT_EQ(text_of(h), u"aXYdef1");
}

TEST_F(BasicControlsTest, CheckBoxesAndRadioGroups) {
  ASSERT_TRUE(tap(control(dlg, kCheck)));
  EXPECT_EQ(check_of(kCheck), BST_CHECKED);
  ASSERT_TRUE(tap(control(dlg, kCheck)));
  EXPECT_EQ(check_of(kCheck), BST_UNCHECKED);
  // A three-state box goes from unchecked to checked to indeterminate, so two taps reach the third
  // state.
  ASSERT_TRUE(tap(control(dlg, kThree)));
  ASSERT_TRUE(tap(control(dlg, kThree)));
  EXPECT_EQ(check_of(kThree), BST_INDETERMINATE);
  // A hidden member of the group lets go too when another is chosen.
  HWND hidden = control(dlg, kHidden);
  // Set by message, since a hidden button cannot be tapped.
  on_device([&] { SendMessageW(hidden, BM_SETCHECK, BST_CHECKED, 0); });
  ASSERT_TRUE(tap(control(dlg, kRadio2)));
  EXPECT_EQ(check_of(kRadio2), BST_CHECKED);
  EXPECT_EQ(check_of(kHidden), BST_UNCHECKED);
  ASSERT_TRUE(tap(control(dlg, kRadio1)));
  EXPECT_EQ(check_of(kRadio1), BST_CHECKED);
  EXPECT_EQ(check_of(kRadio2), BST_UNCHECKED);
  // The arrows move within the group and choose.
  press(VK_RIGHT);
  EXPECT_EQ(check_of(kRadio2), BST_CHECKED);
  EXPECT_EQ(check_of(kRadio1), BST_UNCHECKED);
  int clicks = 0;
  for (auto [id, code] : log.commands)
    if (id == kRadio2 && code == BN_CLICKED) ++clicks;
  // One click comes from the tap and one from the arrow key, which chooses the button just as a
  // tap does.
  EXPECT_EQ(clicks, 2);
}

TEST_F(BasicControlsTest, StaticsTellOfTapsOnlyWhenAskedAndOtherwiseLetThemThrough) {
  ASSERT_TRUE(tap(control(dlg, kNotify)));
  // The middle of kQuiet is at 70, 101 in dialog units and lies over kUnder. Without SS_NOTIFY the
  // static is passed over, and the button gets the tap.
  ASSERT_TRUE(tap(control(dlg, kQuiet)));
  std::vector<std::pair<int, int>> clicks;
  for (auto c : log.commands)
    if (c.second == BN_CLICKED) clicks.push_back(c);
  // STN_CLICKED and BN_CLICKED are both 0, so the filter above lets the static's notice through as
  // well.
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{kNotify, STN_CLICKED}, {kUnder, BN_CLICKED}}));
}

TEST_F(BasicControlsTest, MessageBoxesOfEveryKind) {
  struct Case {
    UINT type;
    std::vector<int> buttons;
    UINT key;   // 0: tap the button `pressed`
    int pressed;
    int result;
  };
  // Escape answers a plain OK box with IDOK, as it has one button, and gives IDCANCEL where Cancel
  // exists. MB_DEFBUTTON2 moves Enter from Yes to No.
  const Case cases[] = {
      {MB_OK, {IDOK}, 0, IDOK, IDOK},
      {MB_OK | MB_ICONINFORMATION, {IDOK}, VK_ESCAPE, 0, IDOK},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, VK_RETURN, 0, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, VK_RETURN, 0, IDNO},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, VK_ESCAPE, 0, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {IDYES, IDNO, IDCANCEL}, 0, IDNO, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int result = -1;
    add_program(u"asker", [&](const std::u16string&) {
      result = MessageBoxW(nullptr, u"Exit Kestrum Agent", u"Kestrum", c.type);
      return 0;
    });
    start(u"asker");
    idle();
    HWND box = window(u"Kestrum");
    ASSERT_TRUE(box);
    for (int id : c.buttons) EXPECT_TRUE(control(box, id)) << id;
    if (c.key) {
      press(c.key);
    } else {
      ASSERT_TRUE(tap(control(box, c.pressed)));
    }
    // press and tap both wait for idle, so MessageBoxW has returned and stored its answer by now.
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(window(u"Kestrum"));
  }
  // A box whose only answers are Yes and No ignores Escape.
  int result = -1;
  add_program(u"asker", [&](const std::u16string&) {
    result = MessageBoxW(nullptr, u"Sure?", u"Kestrum", MB_YESNO);
    return 0;
  });
  start(u"asker");
  idle();
  press(VK_ESCAPE);
  // Still the starting value, so MessageBoxW has not returned. Enter then takes the default
  // button, Yes.
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(window(u"Kestrum"));
  press(VK_RETURN);
  EXPECT_EQ(result, IDYES);
}

TEST_F(BasicControlsTest, AMessageBoxWrapsLongTextAndOwnsItsOwner) {
  const std::u16string text =
      u"Date Seted to Last Time Reset.\n03/05/2004 07:08:09 and a good deal more text than one line holds";
  // Called on the spot, so that layout can be const although it is filled in inside outside().
  const auto layout = [&] {
    kp::controls::DialogLayout l;
    outside([&] { l = kp::controls::MessageBox::layout(text.c_str(), u"Kestrum", MB_OK, 240); });
    return l;
  }();
  EXPECT_LE(layout.rect.right - layout.rect.left, 240 - 16);
  const auto label = std::find_if(layout.items.begin(), layout.items.end(),
                                  [](const auto& i) { return i.class_name == WC_STATICW; });
  ASSERT_NE(label, layout.items.end());
  // At least three lines of 12 pixels: the one before the line break, and the long rest wrapped
  // into two or more.
  EXPECT_GE(label->rect.bottom - label->rect.top, 3 * 12);
  // Owned by the dialog, which stays disabled while the box shows.
  int result = -1;
  HWND owner = dlg;
  add_program(u"asker", [&](const std::u16string&) {
    result = MessageBoxW(owner, text.c_str(), u"Kestrum", MB_OK);
    return 0;
  });
  start(u"asker");
  idle();
  // The owner belongs to another program than the one asking, and is disabled all the same until
  // the box is answered.
  EXPECT_FALSE(enabled(dlg));
  press(VK_RETURN);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(enabled(dlg));
}

}  // namespace
