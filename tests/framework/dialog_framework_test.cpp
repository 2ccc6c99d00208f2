// The framework's dialogs: data exchange, OnOK / OnCancel from the keys,
// the message map and OnCommand, owner drawing, full screen, modeless
// dialogs inside another program's window, the application object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/aygshell.h"
#include "ce/framework.h"
#include "ce/menubar.h"
#include "controls/controls_fixture.h"

namespace {

// kFirst, kSecond and kThird are the radio buttons in template order, so the chosen index 0, 1 or
// 2 stands for 1004, 1005 or 1006. kStrip and kForm are template ids, not control ids.
constexpr int kName = 1001, kCount = 1002, kFlag = 1003, kFirst = 1004, kSecond = 1005, kThird = 1006, kDraw = 1007,
              kButton = 1008, kStrip = 300, kForm = 200;

// WS_GROUP on "One" opens the radio group and WS_GROUP on "Drawn" closes it after "Three".
// DDX_Radio counts within that group, so a button moved or added between them shifts the index it
// yields.
const kp::res::DialogItem kFormItems[] = {
    {kName, WC_EDITW, u"", 5, 5, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kCount, WC_EDITW, u"", 5, 20, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kFlag, WC_BUTTONW, u"Flag", 5, 35, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {kFirst, WC_BUTTONW, u"One", 5, 50, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {kSecond, WC_BUTTONW, u"Two", 50, 50, 40, 10, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {kThird, WC_BUTTONW, u"Three", 95, 50, 40, 10, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {kDraw, WC_BUTTONW, u"Drawn", 5, 65, 50, 14, BS_OWNERDRAW | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {kButton, WC_BUTTONW, u"Plain", 60, 65, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {IDOK, WC_BUTTONW, u"OK", 5, 85, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {IDCANCEL, WC_BUTTONW, u"Cancel", 50, 85, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
};
// The id kName is used in the form too. The two templates never share a window, so a lookup by id
// stays unambiguous.
const kp::res::DialogItem kStripItems[] = {
    {kName, WC_EDITW, u"", 0, 1, 49, 12, ES_READONLY | WS_BORDER | WS_VISIBLE},
};
const kp::res::Dialog kDialogs[] = {
    {.id = kForm, .caption = u"Form", .style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, .cx = 150, .cy = 105,
     .items = kFormItems},
    {.id = kStrip, .font = u"System", .style = WS_CHILD | WS_VISIBLE | DS_SETFONT, .cx = 127, .cy = 15,
     .items = kStripItems},
};
const kp::res::String kStrings[] = {{103, u"Error al inicializar zócalos de Windows."}};
const kp::res::ResourceTable kTable{.dialogs = kDialogs, .strings = kStrings};

// Records what it draws.
class CRecordingButton : public CButton {
 public:
  std::vector<UINT> states;
  // One entry is added for each drawing request, so the vector is a history of the button's states
  // in the order they were painted.
  void DrawItem(LPDRAWITEMSTRUCT item) override { states.push_back(item->itemState); }
};

// The members are set before DoModal and go to the controls from there. calls notes the handlers
// in the order they run, which is what most tests here compare.
class CFormDlg : public CDialog {
 public:
  CFormDlg() : CDialog(static_cast<UINT>(kForm)) {}
  CString m_name;
  int m_count = 0;
  int m_flag = 0;
  int m_choice = -1;
  bool full_screen = false;
  std::vector<std::string> calls;
  CRecordingButton m_drawn;

 protected:
  // One function serves both directions: the exchange object decides whether members go to
  // controls or controls to members. DDX_Text into an int can refuse the text, which makes
  // UpdateData fail. DDX_Control ties m_drawn to its window, so that drawing requests reach
  // CRecordingButton::DrawItem.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, m_name);
    DDX_Text(dx, kCount, m_count);
    DDX_Check(dx, kFlag, m_flag);
    DDX_Radio(dx, kFirst, m_choice);
    DDX_Control(dx, kDraw, m_drawn);
  }
  BOOL OnInitDialog() override {
    // The flag is in place before the base class sets the dialog up, and both values are written
    // out, so a test can compare a full-screen form with one of template size.
    m_bFullScreen = full_screen ? TRUE : FALSE;
    calls.push_back("init");
    return CDialog::OnInitDialog();
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    // The high word is the notification and the low word the control id. BN_CLICKED is 0, so the
    // commands made by Enter and Escape are noted as well, while edit notifications such as a text
    // change are not.
    if (HIWORD(wp) == BN_CLICKED) calls.push_back("command " + std::to_string(LOWORD(wp)));
    // Passing the command on is what lets the message map and OnOK or OnCancel run. Without this
    // call the dialog would never close.
    return CDialog::OnCommand(wp, lp);
  }
  void OnOK() override {
    calls.push_back("ok");
    CDialog::OnOK();
  }
  void OnCancel() override {
    calls.push_back("cancel");
    CDialog::OnCancel();
  }
  void DeclareMessageMap(CMessageMap& map) override {
    CDialog::DeclareMessageMap(map);
    // This handler runs from the base OnCommand, so "plain" is noted after the "command 1008" of
    // the override. It also starts timer 5 with a period of one second.
    map.OnCommand(kButton, [this] {
      calls.push_back("plain");
      SetTimer(5, 1000);
    });
    map.OnTimer([this](UINT_PTR id) {
      calls.push_back("timer " + std::to_string(id));
      // A window timer repeats until it is killed; stopping it on the first tick leaves a single
      // "timer 5" in the log.
      KillTimer(id);
    });
    map.OnCopyData([this](CWnd*, COPYDATASTRUCT* data) {
      // The data is read as UTF-16 text up to its terminator, so a sender must include the
      // terminating zero.
      calls.push_back("copydata " + kp::text::to_utf8(static_cast<const char16_t*>(data->lpData)));
      return TRUE;
    });
  }
};

class CFormApp : public CWinApp {
 public:
  CFormDlg* dialog = nullptr;
  // -2 means that the dialog has not returned yet. It differs from IDOK, IDCANCEL and the -1 that
  // DoModal gives on failure.
  INT_PTR result = -2;
  bool seen_app = false;
  BOOL InitInstance() override {
    seen_app = AfxGetApp() == this;
    result = dialog->DoModal();
    // The modal dialog has run its own loop by now. FALSE tells the framework not to enter the
    // main message loop, so the program ends.
    return FALSE;
  }
};

class DialogFrameworkTest : public ctest::ControlsFixture {
 protected:
  // Runs the form dialog in a program of its own.
  void run(std::function<void(CFormDlg&)> prepare = {}) {
    // The function given to prepare is captured by value because the program is still running,
    // with its dialog open, when run() returns.
    add_program(u"formapp", [this, prepare](const std::u16string& cmd) {
      use_resources(kTable);
      CFormDlg dlg;
      if (prepare) prepare(dlg);
      CFormApp app;
      app.dialog = &dlg;
      const int code = kp::afx::RunApplication(app, GetModuleHandleW(nullptr), cmd.c_str());
      // These copies are made only after the dialog has closed, and dlg dies with the program.
      // Until then the fixture keeps its old values, so a test must close the form before it reads
      // calls, states or the data.
      result = app.result;
      seen_app = app.seen_app;
      name = dlg.m_name;
      count = dlg.m_count;
      flag = dlg.m_flag;
      choice = dlg.m_choice;
      calls = dlg.calls;
      states = dlg.m_drawn.states;
      return code;
    });
    start(u"formapp");
    idle();
    // The dialog is now open and waiting for input. form is null if it did not appear.
    form = window(u"Form");
  }
  HWND form = nullptr;
  INT_PTR result = -2;
  bool seen_app = false;
  CString name;
  int count = 0, flag = 0, choice = -2;
  std::vector<std::string> calls;
  std::vector<UINT> states;
};

// Each case checks the controls as first shown, changes some of them by hand, then presses OK and
// compares the members that come back.
TEST_F(DialogFrameworkTest, DataGoesToTheControlsAndBack) {
  struct Case {
    const char* what;
    CString name;
    int count, flag, choice;
    std::u16string shown_count;
    std::u16string typed_name;  // appended by typing
    int tap_radio;              // 0: none
    bool tap_flag;
    CString name_after;
    int flag_after, choice_after;
  };
  // In the second case the name "" plus "x" gives "x", a choice of -1 becomes 2 by tapping
  // "Three", and the flag goes from 0 to 1 by one tap. The third starts with the flag at 1, so the
  // same tap clears it.
  const Case cases[] = {
      {"plain values", u"abc", 12, 1, 1, u"12", u"de", 0, false, u"abcde", 1, 1},
      {"negative count, nothing chosen", u"", -7, 0, -1, u"-7", u"x", kThird, true, u"x", 1, 2},
      {"the first of the group", u"q", 0, 1, 0, u"0", u"", kSecond, true, u"q", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh device for each case, so that the programs and windows of the case before are gone.
    make_device();
    run([&c](CFormDlg& d) {
      d.m_name = c.name;
      d.m_count = c.count;
      d.m_flag = c.flag;
      d.m_choice = c.choice;
    });
    ASSERT_TRUE(form);
    EXPECT_EQ(text_of(control(form, kName)), c.name);
    EXPECT_EQ(text_of(control(form, kCount)), c.shown_count);
    int checks[3] = {};
    bool flag_checked = false;
    HWND radios[3] = {control(form, kFirst), control(form, kSecond), control(form, kThird)};
    HWND flag_box = control(form, kFlag);
    // Check states have to be asked for by message, so a small program on the device sends
    // BM_GETCHECK. The handles are looked up beforehand, and the answers are ready after idle().
    add_program(u"reader", [&](const std::u16string&) {
      for (int i = 0; i < 3; ++i) checks[i] = static_cast<int>(SendMessageW(radios[i], BM_GETCHECK, 0, 0));
      flag_checked = SendMessageW(flag_box, BM_GETCHECK, 0, 0) == BST_CHECKED;
      return 0;
    });
    start(u"reader");
    idle();
    // With a choice of -1 no index matches, so all three buttons must be unchecked.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(checks[i], i == c.choice ? BST_CHECKED : BST_UNCHECKED) << i;
    EXPECT_EQ(flag_checked, c.flag == 1);

    // The focus starts in the name; typing goes to its end only after a tap there.
    ASSERT_TRUE(tap(control(form, kName)));
    // The caret goes to the end first, so "de" typed into "abc" gives "abcde" wherever the tap had
    // put it.
    press(VK_END);
    type(c.typed_name);
    if (c.tap_radio) {
      ASSERT_TRUE(tap(control(form, c.tap_radio)));
    }
    if (c.tap_flag) {
      ASSERT_TRUE(tap(control(form, kFlag)));
    }
    ASSERT_TRUE(tap(control(form, IDOK)));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(name, c.name_after);
    // Nothing is typed into the count, so it has to survive the way from number to text and back,
    // the minus sign of -7 included.
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(flag, c.flag_after);
    EXPECT_EQ(choice, c.choice_after);
  }
}

TEST_F(DialogFrameworkTest, EnterAndEscapeReachOnOkAndOnCancel) {
  run();
  press(VK_RETURN);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(seen_app);
  // Enter presses the default button, whose id IDOK is 1. The command passes OnCommand first, and
  // the base class then calls OnOK.
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "command 1", "ok"}));

  make_device();
  run();
  press(VK_ESCAPE);
  EXPECT_EQ(result, IDCANCEL);
  // IDCANCEL is 2. The list holds only this run, because run() replaces calls when its program
  // ends.
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "command 2", "cancel"}));
}

TEST_F(DialogFrameworkTest, ARefusedNumberKeepsTheDialogOpen) {
  run();
  ASSERT_TRUE(tap(control(form, kCount)));
  // The count starts as "0", so an added "x" makes it no number at either end of the text.
  type(u"x");
  press(VK_RETURN);
  HWND box = window(u"formapp");  // captioned with the program's name
  ASSERT_TRUE(box);
  EXPECT_TRUE(window(u"Form"));
  ASSERT_TRUE(tap(control(box, IDOK)));
  EXPECT_FALSE(window(u"formapp"));
  // The result is still -2: the failed exchange stopped OnOK before it could end the dialog, and
  // the form waits for a better value.
  EXPECT_EQ(result, -2);
  // The refused control has the focus and its text is selected: typing replaces it.
  type(u"31");
  press(VK_RETURN);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(count, 31);
}

TEST_F(DialogFrameworkTest, TheOnCommandOverrideRunsBeforeTheMapAndTimersReachTheMap) {
  run();
  ASSERT_TRUE(tap(control(form, kButton)));
  advance(std::chrono::milliseconds(1000));
  idle();
  press(VK_ESCAPE);
  // 1008 is kButton. The override notes it before the map's handler does, and the timer's entry
  // comes once the clock has moved by 1000 milliseconds.
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "command 1008", "plain", "timer 5", "command 2", "cancel"}));
}

TEST_F(DialogFrameworkTest, CopyDataFromAnotherProgramReachesTheMap) {
  run();
  LRESULT answer = 0;
  add_program(u"sender", [&](const std::u16string&) {
    const char16_t text[] = u"10";
    // sizeof counts the terminator: two digits and a zero make three units, 6 bytes. SendMessageW
    // returns only after the receiver has answered, so the local text lives long enough.
    COPYDATASTRUCT cds{0, sizeof text, const_cast<char16_t*>(text)};
    answer = SendMessageW(FindWindowW(nullptr, u"Form"), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    return 0;
  });
  start(u"sender");
  idle();
  EXPECT_EQ(answer, TRUE);
  press(VK_ESCAPE);
  ASSERT_GE(calls.size(), 2u);
  // calls[0] is "init", so the copied data is the next thing the dialog noted.
  EXPECT_EQ(calls[1], "copydata 10");
}

TEST_F(DialogFrameworkTest, AnOwnerDrawnButtonIsToldItsState) {
  run();
  HWND drawn = control(form, kDraw);
  auto i = info(drawn);
  ASSERT_TRUE(i);
  const int x = (i->rect.left + i->rect.right) / 2, y = (i->rect.top + i->rect.bottom) / 2;
  // Press and release are sent apart with idle() between them, so the pressed state is painted
  // before the button comes up again.
  outside([&] { wm().tap_down(x, y); });
  idle();
  outside([&] { wm().tap_up(x, y); });
  idle();
  add_program(u"disabler", [&](const std::u16string&) {
    EnableWindow(drawn, FALSE);
    return 0;
  });
  start(u"disabler");
  idle();
  // The states reach the fixture only when the program ends, so the form is closed before they are
  // looked at.
  press(VK_ESCAPE);
  ASSERT_GE(states.size(), 4u);
  // Drawn first unpressed, then pressed with the focus, then released, then disabled.
  EXPECT_EQ(states.front(), 0u);
  EXPECT_NE(std::find(states.begin(), states.end(), ODS_SELECTED | ODS_FOCUS), states.end());
  // The search for focus alone starts at the pressed entry, which proves that the release was
  // painted after the press and not before it.
  auto released = std::find(states.begin(), states.end(), ODS_SELECTED | ODS_FOCUS);
  EXPECT_NE(std::find(released, states.end(), static_cast<UINT>(ODS_FOCUS)), states.end());
  EXPECT_TRUE(states.back() & ODS_DISABLED);
  EXPECT_FALSE(states.back() & ODS_SELECTED);
}

TEST_F(DialogFrameworkTest, AFullScreenDialogFillsTheScreenBetweenTheBars) {
  run([](CFormDlg& d) { d.full_screen = true; });
  auto i = info(form);
  ASSERT_TRUE(i);
  EXPECT_EQ(i->rect.left, 0);
  EXPECT_EQ(i->rect.top, 26);
  EXPECT_EQ(i->rect.right, 240);
  EXPECT_EQ(i->rect.bottom, 320 - 26);
  HWND bar = nullptr;
  // The menu bar is a window of its own with no title, so it is looked for by class.
  outside([&] { bar = wm().find_window(WC_MENUBARW, u""); });
  auto b = info(bar);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->rect.top, 320 - 26);
  EXPECT_TRUE(b->visible);
  // The caption's "ok" is OK.
  tap_at(240 - 10, 26 + 13);
  EXPECT_EQ(result, IDOK);
  // The bar goes away with the dialog it was made for.
  EXPECT_FALSE(info(bar));
}

TEST_F(DialogFrameworkTest, TheDoneButtonHiddenIsNeitherDrawnNorTapped) {
  run([](CFormDlg& d) { d.full_screen = true; });
  // Drawn: the button's frame in the caption's text colour.
  auto ok_drawn = [&] {
    std::uint32_t frame = 0;
    // The sample is at x = 240 - 1 - 28 + 3 = 214, y = 39, on the left part of the button. With
    // the button hidden, the caption's background is there instead of white.
    outside([&] { frame = wm().pixel(240 - 1 - 28 + 3, 26 + 13); });
    return frame == 0xFFFFFFFFu;
  };
  EXPECT_TRUE(ok_drawn());
  add_program(u"hider", [&](const std::u16string&) {
    SHDoneButton(FindWindowW(nullptr, u"Form"), SHDB_HIDE);
    return 0;
  });
  start(u"hider");
  idle();
  EXPECT_FALSE(ok_drawn());
  // The same spot that closes the form in the test above must now do nothing, so the result stays
  // at -2. Escape still works, because hiding the button takes away only that way out.
  tap_at(240 - 10, 26 + 13);
  EXPECT_EQ(result, -2);
  press(VK_ESCAPE);
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogFrameworkTest, AClearedFullScreenFlagKeepsTheTemplateSize) {
  run();
  auto i = info(form);
  ASSERT_TRUE(i);
  // The template is 150 by 105 dialog units, at one and a half pixels each: 225 and 157, rounded
  // down. The border adds 2 both ways and the caption 26 to the height, which makes 227 by 185.
  EXPECT_EQ(i->rect.right - i->rect.left, 225 + 2);
  EXPECT_EQ(i->rect.bottom - i->rect.top, 157 + 2 + 26);
}

// A modeless strip placed inside a window of another program.
class CStripDlg : public CDialog {
 public:
  // Create moves this text into the edit control through DoDataExchange, so no separate call is
  // needed to show it.
  CString m_text = u"ON LINE";

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kName, m_text); }
};

TEST_F(DialogFrameworkTest, AModelessDialogLivesInsideAnotherProgramsWindow) {
  add_program(u"host", [&](const std::u16string&) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"HostWindow";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"HostWindow", u"Settings", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
  });
  start(u"host");
  idle();
  bool created = false;
  add_program(u"strip", [&](const std::u16string&) {
    use_resources(kTable);
    // The dialog object lives on this function's stack. The message loop below keeps it in scope,
    // and also handles the messages of its window.
    CStripDlg strip;
    CWnd* host = CWnd::FindWindow(nullptr, u"Settings");
    // host is null when no window has that title. The test on it comes first, so Create is not
    // tried without a parent.
    created = host && strip.Create(static_cast<UINT>(kStrip), host);
    // For a child window the position counts from the parent's client area: 80 there is 26 + 80 =
    // 106 on the screen.
    if (created) strip.SetWindowPos(&CWnd::wndTopMost, 0, 80, 220, 30, SWP_SHOWWINDOW);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
  });
  start(u"strip");
  idle();
  ASSERT_TRUE(created);
  HWND host = window(u"Settings");
  ASSERT_TRUE(host);
  auto kids = [&] {
    std::vector<kp::user::WindowInfo> out;
    outside([&] { out = wm().children(host); });
    return out;
  }();
  ASSERT_FALSE(kids.empty());
  EXPECT_EQ(kids.front().class_name, WC_DIALOGW);
  EXPECT_EQ(kids.front().rect.top, 26 + 80);
  EXPECT_TRUE(kids.front().visible);
  auto h = info(host);
  ASSERT_TRUE(h);
  // The dialog belongs to the program that made it, although its parent window belongs to the
  // other one.
  EXPECT_NE(kids.front().pid, h->pid);
  // The edit is a child of the strip, not of the host, so this lookup by id has to go down more
  // than one level.
  HWND edit = control(host, kName);
  EXPECT_EQ(text_of(edit), u"ON LINE");
}

}  // namespace
