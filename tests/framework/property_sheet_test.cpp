// Property sheets: pages as tabs, data taken from a page when it is left,
// pages never shown keeping their values, a sheet-level toolbar, a page
// ending the whole sheet, ContinueModal.
#include <gtest/gtest.h>

#include <vector>

#include "ce/framework.h"
#include "controls/controls_fixture.h"

namespace {

// The same two command ids are used by the toolbar of the sheet and by the buttons on page 1. Each
// has its own handler, and all of them end in CSheet::finish.
constexpr UINT kOk = 32771, kCancel = 32772;
constexpr int kLog = 1015, kPort = 1031, kLock = 1033, kShow = 1048;

const kp::res::DialogItem kPage1[] = {
    {kLog, WC_BUTTONW, u"AC Power On", 5, 5, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {kPort, WC_EDITW, u"", 5, 20, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {static_cast<int>(kOk), WC_BUTTONW, u"Ok", 5, 40, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {static_cast<int>(kCancel), WC_BUTTONW, u"Cancel", 50, 40, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
};
const kp::res::DialogItem kPage2[] = {
    {kLock, WC_BUTTONW, u"Terminate Process with Lockword", 5, 5, 140, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
};
const kp::res::DialogItem kPage3[] = {
    {kShow, WC_BUTTONW, u"Show KeyBoard Icon", 5, 5, 140, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
};
// WS_VISIBLE is left out on purpose of the tabs: a page shows when its tab is selected, not as
// soon as its window is made.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;
const kp::res::Dialog kDialogs[] = {
    {.id = 209, .caption = u"Config1", .style = kPageStyle, .cx = 152, .cy = 100, .items = kPage1},
    {.id = 210, .caption = u"Config2", .style = kPageStyle, .cx = 152, .cy = 100, .items = kPage2},
    {.id = 211, .caption = u"Config3", .style = kPageStyle, .cx = 152, .cy = 100, .items = kPage3},
};
// The order gives the index used by tap_toolbar: 0 is Ok and 1 is Cancel.
const UINT kSheetButtons[] = {kOk, kCancel};
const kp::res::Toolbar kToolbars[] = {{132, 83, 16, kSheetButtons}};
// One strip holds the faces of both buttons: 2 times 83 gives the width of 166, at a height of 16.
// It stands before kBitmaps because that initialiser takes its data pointer, and objects in one
// file are initialised in order.
const std::vector<std::uint32_t> kFaces(166 * 16, 0xFF3050A0u);
// The bitmap has the same id, 132, as the toolbar, because LoadToolBar looks for both under one
// number.
const kp::res::Bitmap kBitmaps[] = {{132, kp::res::argb_image(166, 16, kFaces.data())}};
const kp::res::ResourceTable kTable{.dialogs = kDialogs, .toolbars = kToolbars, .bitmaps = kBitmaps};

class CSheet;

class CConfig1 : public CPropertyPage {
 public:
  CConfig1() : CPropertyPage(209) {}
  int m_logAcPowerOn = 0;
  CString m_port;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Check(dx, kLog, m_logAcPowerOn);
    DDX_Text(dx, kPort, m_port);
  }
  // Defined further down, since its handlers call CSheet::finish and need the complete class.
  void DeclareMessageMap(CMessageMap& map) override;
};

class CConfig2 : public CPropertyPage {
 public:
  CConfig2() : CPropertyPage(210) {}
  int m_lock = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kLock, m_lock); }
};

class CConfig3 : public CPropertyPage {
 public:
  CConfig3() : CPropertyPage(211) {}
  int m_show = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kShow, m_show); }
};

class CSheet : public CPropertySheet {
 public:
  CSheet() : CPropertySheet(u"Configuration") {}
  CToolBar m_toolBar;
  bool m_done = false;
  bool toolbar_made = false;

  // m_done is set along with the end of the dialog, so ContinueModal stops the loop whichever of
  // the two is looked at first. Page and sheet handlers both come through here, and the result
  // becomes that of DoModal.
  void finish(int result) {
    m_done = true;
    EndDialog(result);
  }

 protected:
  // The loop goes on while the base class wants it to and finish() has not been called.
  BOOL ContinueModal() override { return CPropertySheet::ContinueModal() && !m_done; }
  BOOL OnInitDialog() override {
    // The base class goes first, so the sheet is set up before the toolbar is made as its child.
    CPropertySheet::OnInitDialog();
    toolbar_made = m_toolBar.CreateWithStyles(this, TBSTYLE_FLAT) && m_toolBar.LoadToolBar(132);
    // The button must leave room around its image: 83 + 7 = 90 wide and 16 + 6 = 22 high.
    m_toolBar.SetSizes(SIZE{90, 22}, SIZE{83, 16});
    return TRUE;
  }
  void DeclareMessageMap(CMessageMap& map) override {
    CPropertySheet::DeclareMessageMap(map);
    map.OnCommand(kOk, [this] {
      // Only the active page needs its data taken here, since a page that was left gave its data
      // then. If the exchange refuses a value, the sheet stays open.
      if (GetActivePage()->UpdateData(TRUE)) finish(IDOK);
    });
    map.OnCommand(kCancel, [this] { finish(IDCANCEL); });
  }
};

void CConfig1::DeclareMessageMap(CMessageMap& map) {
  CPropertyPage::DeclareMessageMap(map);
  // The page's own buttons end the whole sheet.
  map.OnCommand(kOk, [this] {
    // The parent of a page is the sheet that holds it. The cast is valid only while this page is
    // added to a CSheet and to no other kind of sheet.
    if (UpdateData(TRUE)) static_cast<CSheet*>(GetParent())->finish(IDOK);
  });
  map.OnCommand(kCancel, [this] { static_cast<CSheet*>(GetParent())->finish(IDCANCEL); });
}

// The starting values cannot come from a finished run: check boxes give 0 or 1 here, and -2 means
// that DoModal has not returned.
struct Outcome {
  INT_PTR result = -2;
  int log = -1, lock = -1, show = -1;
  CString port;
  bool toolbar = false;
};

class PropertySheetTest : public ctest::ControlsFixture {
 protected:
  void run_sheet(int lock, int show, CString port = u"5000") {
    // The arguments are captured by value because the program outlives this call: run_sheet
    // returns while the sheet is still open.
    add_program(u"config", [this, lock, show, port](const std::u16string&) {
      use_resources(kTable);
      // The pages are declared before the sheet, which holds pointers to them, so they are
      // destroyed after it.
      CConfig1 p1;
      CConfig2 p2;
      CConfig3 p3;
      p1.m_port = port;
      p2.m_lock = lock;
      p3.m_show = show;
      CSheet sheet;
      sheet.AddPage(&p1);
      sheet.AddPage(&p2);
      sheet.AddPage(&p3);
      out.result = sheet.DoModal();
      // The members are read after DoModal, so out is filled only once the sheet has closed. They
      // are copied after a cancel too, which shows what had been taken by then.
      out.log = p1.m_logAcPowerOn;
      out.port = p1.m_port;
      out.lock = p2.m_lock;
      out.show = p3.m_show;
      out.toolbar = sheet.toolbar_made;
      return 0;
    });
    start(u"config");
    idle();
    sheet = window(u"Configuration");
  }
  HWND tabs() {
    HWND t = nullptr;
    for (const auto& c : children(sheet))
      if (c.class_name == WC_TABCONTROLW) t = c.handle;
    return t;
  }
  std::vector<kp::user::WindowInfo> children(HWND h) {
    std::vector<kp::user::WindowInfo> out;
    outside([&] { out = wm().children(h); });
    return out;
  }
  // Taps tab `index` (their width follows their text: found by reading it).
  void tap_tab(int index) {
    HWND t = tabs();
    RECT r{};
    add_program(u"tabs", [&](const std::u16string&) {
      SendMessageW(t, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
      // The rectangle comes in the tab control's own coordinates. A RECT is two points, so a count
      // of 2 moves both corners to screen coordinates, which tap_at needs.
      MapWindowPoints(t, nullptr, reinterpret_cast<POINT*>(&r), 2);
      return 0;
    });
    start(u"tabs");
    idle();
    tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void tap_toolbar(int index) {
    // The toolbar is found by class among the sheet's direct children, and its button is then
    // located in the same way as a tab.
    HWND bar = nullptr;
    for (const auto& c : children(sheet))
      if (c.class_name == TOOLBARCLASSNAMEW) bar = c.handle;
    ASSERT_TRUE(bar);
    RECT r{};
    add_program(u"toolbar", [&](const std::u16string&) {
      SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
      MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
      return 0;
    });
    start(u"toolbar");
    idle();
    tap_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  bool shown(int control_id) {
    // A page whose window was never made has no such control, and that counts as not shown.
    auto i = info(control(sheet, control_id));
    if (!i) return false;
    // Shown when it and its page show.
    auto page = info(i->parent);
    // A control keeps its own visible flag while its page is hidden, so both have to be looked at.
    return i->visible && page && page->visible;
  }
  HWND sheet = nullptr;
  Outcome out;
};

TEST_F(PropertySheetTest, PagesNeverShownKeepTheirValues) {
  run_sheet(1, 1);
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(shown(kLog));
  EXPECT_FALSE(control(sheet, kLock));  // page 2 was never made
  ASSERT_TRUE(tap(control(sheet, kLog)));
  // Button 0 is Ok. It takes the data of page 1, which is active, and ends the sheet.
  tap_toolbar(0);
  EXPECT_EQ(out.result, IDOK);
  EXPECT_TRUE(out.toolbar);
  EXPECT_EQ(out.log, 1);
  EXPECT_EQ(out.port, u"5000");
  // Pages 2 and 3 have no windows to read from, so the values given before DoModal must come back
  // unchanged.
  EXPECT_EQ(out.lock, 1);
  EXPECT_EQ(out.show, 1);
}

TEST_F(PropertySheetTest, LeavingAPageTakesItsDataEvenWhenTheSheetIsCancelled) {
  run_sheet(0, 0);
  ASSERT_TRUE(tap(control(sheet, kLog)));
  // Leaving page 1 stores its check box in m_logAcPowerOn. Going back to tab 0 later does the same
  // for page 2.
  tap_tab(1);
  EXPECT_TRUE(shown(kLock));
  EXPECT_FALSE(shown(kLog));
  ASSERT_TRUE(tap(control(sheet, kLock)));
  tap_tab(0);
  // Back on page 1, its box still shows what was chosen there.
  EXPECT_TRUE(shown(kLog));
  tap_toolbar(1);
  EXPECT_EQ(out.result, IDCANCEL);
  // Cancel does not undo what was stored on leaving, so both values are 1. Page 3 was never opened
  // and keeps its 0.
  EXPECT_EQ(out.log, 1);
  EXPECT_EQ(out.lock, 1);
  EXPECT_EQ(out.show, 0);
}

TEST_F(PropertySheetTest, TheSheetIsFullScreenWithTabsAtTheBottomAndPagesBelowTheToolbar) {
  run_sheet(0, 0);
  auto s = info(sheet);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rect.top, 26);
  EXPECT_EQ(s->rect.bottom, 320 - 26);
  auto t = info(tabs());
  ASSERT_TRUE(t);
  // The tabs end at 293, one pixel above the bottom of the sheet at 294.
  EXPECT_EQ(t->rect.bottom, s->rect.bottom - 1);
  HWND bar = nullptr;
  for (const auto& c : children(sheet))
    if (c.class_name == TOOLBARCLASSNAMEW) bar = c.handle;
  auto b = info(bar);
  ASSERT_TRUE(b);
  // The page's window is reached as the parent of one of its controls.
  auto page = info(info(control(sheet, kLog))->parent);
  ASSERT_TRUE(page);
  EXPECT_GE(page->rect.top, b->rect.bottom);
  press(VK_ESCAPE);
  EXPECT_EQ(out.result, IDCANCEL);
}

TEST_F(PropertySheetTest, APageEndsTheWholeSheet) {
  run_sheet(0, 1, u"21");
  ASSERT_TRUE(tap(control(sheet, kPort)));
  press(VK_END);
  type(u"7");
  ASSERT_TRUE(tap(control(sheet, static_cast<int>(kOk))));
  EXPECT_EQ(out.result, IDOK);
  // The port starts as "21", and the 7 goes in after VK_END, hence "217".
  EXPECT_EQ(out.port, u"217");
  EXPECT_EQ(out.show, 1);
  EXPECT_FALSE(window(u"Configuration"));
}

TEST_F(PropertySheetTest, TheCaptionsOkLetsTheActivePageGoFirst) {
  run_sheet(0, 0);
  tap_tab(2);
  ASSERT_TRUE(tap(control(sheet, kShow)));
  // The "ok" of the caption.
  tap_at(240 - 10, 26 + 13);
  EXPECT_EQ(out.result, IDOK);
  // The caption's button does not use the kOk handler, yet the box ticked on the active page still
  // has to be stored. Page 2 was skipped and keeps its 0.
  EXPECT_EQ(out.show, 1);
  EXPECT_EQ(out.lock, 0);
}

}  // namespace
