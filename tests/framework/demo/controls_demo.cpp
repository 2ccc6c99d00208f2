// ControlsDemo.exe: a program that shows every control of the platform, for
// people to look at on the device (kdevice) and for the tests to drive. Its
// resources are its own tables; its pictures are drawn here in code.
#include <array>
#include <cstdint>

#include "ce/framework.h"

namespace {

// Ids are unique only within one dialog: the sheet's pages use kEdit and kCheck again for controls
// of their own.
constexpr int kText = 1001, kCentred = 1002, kIcon = 1003, kEdit = 1004, kPassword = 1005, kReadOnly = 1006,
              kCheck = 1007, kRadio1 = 1008, kRadio2 = 1009, kGroup = 1010, kPush = 1011, kDrawn = 1012, kList = 1013,
              kTree = 1014, kSummary = 1015;
// The three tool ids must stay consecutive, with no other command between them, because one
// handler takes the whole range from kToolA to kToolC.
constexpr UINT kMessage = 40001, kQuestion = 40002, kSheet = 40003, kExit = 40004, kToolA = 40011, kToolB = 40012,
               kToolC = 40013;
// kMainDialog is also the id of the menu, the toolbar and the toolbar's bitmap; the kinds of
// resource are looked up separately.
constexpr int kMainDialog = 100, kPageOne = 101, kPageTwo = 102;

// A 32 x 32 picture of a window: white with a blue title and a black frame.
constexpr std::array<std::uint32_t, 32 * 32> window_picture(std::uint32_t title) {
  // Pixels start at 0, which is fully transparent, so the margin around the window is never
  // painted.
  std::array<std::uint32_t, 32 * 32> p{};
  for (int y = 3; y < 29; ++y)
    for (int x = 2; x < 30; ++x) {
      const bool frame = y == 3 || y == 28 || x == 2 || x == 29;
      // The frame wins over the title: row 3 is black, rows 4 to 8 have the title's colour between
      // the side lines, and white starts at row 9.
      p[static_cast<std::size_t>(y * 32 + x)] = frame ? 0xFF000000u : (y < 9 ? title : 0xFFFFFFFFu);
    }
  return p;
}
// Three 16 x 15 toolbar pictures side by side: a square, a disc, a bar.
constexpr std::array<std::uint32_t, 48 * 15> toolbar_pictures() {
  std::array<std::uint32_t, 48 * 15> p{};
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 48; ++x) {
      // i selects the picture and lx is the column within it; dx and dy are measured from the
      // point (8, 7). For x = 24 that gives i = 1, lx = 8 and dx = 0, the middle column of the
      // disc.
      const int i = x / 16, lx = x % 16, dx = lx - 8, dy = y - 7;
      bool on = false;
      if (i == 0) on = lx >= 3 && lx <= 12 && y >= 3 && y <= 11;
      // Radius 5, so the disc reaches from column 3 to 13 and from row 2 to 12.
      if (i == 1) on = dx * dx + dy * dy <= 25;
      if (i == 2) on = y >= 6 && y <= 8 && lx >= 2 && lx <= 13;
      p[static_cast<std::size_t>(y * 48 + x)] = on ? 0xFF204080u : 0x00000000u;
    }
  return p;
}

// The pictures are namespace constants, so the data() pointers put in the image tables below stay
// valid as long as the program runs.
constexpr auto kAppIcon = window_picture(0xFF2050C0u);
constexpr auto kOtherIcon = window_picture(0xFFC03020u);
constexpr auto kToolbarPictures = toolbar_pictures();

// The order matters for the radio buttons: WS_GROUP on kRadio1 opens their group and WS_GROUP on
// the group box closes it, so a button added between them would join the group. The icon's text
// "#128" names the icon by its number in kIcons.
const kp::res::DialogItem kMainItems[] = {
    {kText, WC_STATICW, u"Every control of the device:", 4, 4, 150, 10, SS_LEFT | WS_VISIBLE},
    {kIcon, WC_STATICW, u"#128", 4, 16, 20, 20, SS_ICON | SS_NOTIFY | WS_VISIBLE},
    {kCentred, WC_STATICW, u"centred text", 30, 20, 80, 10, SS_CENTER | WS_VISIBLE},
    {kEdit, WC_EDITW, u"type here", 4, 40, 72, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kPassword, WC_EDITW, u"secret", 80, 40, 72, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kReadOnly, WC_EDITW, u"read only", 4, 55, 148, 12, ES_READONLY | WS_BORDER | WS_VISIBLE},
    {kCheck, WC_BUTTONW, u"Check box", 4, 72, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {kRadio1, WC_BUTTONW, u"One", 80, 76, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE},
    {kRadio2, WC_BUTTONW, u"Two", 114, 76, 30, 10, BS_AUTORADIOBUTTON | WS_VISIBLE},
    {kGroup, WC_BUTTONW, u"Radio", 76, 66, 78, 24, BS_GROUPBOX | WS_GROUP | WS_VISIBLE},
    {kPush, WC_BUTTONW, u"Push", 4, 94, 46, 16, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {kDrawn, WC_BUTTONW, u"Drawn", 56, 94, 46, 16, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE},
    {kList, WC_LISTVIEWW, u"", 4, 114, 74, 50, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kTree, WC_TREEVIEWW, u"", 82, 114, 72, 50,
     TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
    {kSummary, WC_STATICW, u"", 4, 166, 150, 10, SS_LEFT | WS_VISIBLE},
};
const kp::res::DialogItem kPageOneItems[] = {
    {kEdit, WC_EDITW, u"", 4, 4, 100, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE},
};
const kp::res::DialogItem kPageTwoItems[] = {
    {kCheck, WC_BUTTONW, u"Second page", 4, 4, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
};
// The pages are child dialogs without WS_VISIBLE, since the property sheet shows them; their
// captions label its tabs.
const kp::res::Dialog kDialogs[] = {
    {.id = kMainDialog, .caption = u"Controls", .style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, .cx = 160,
     .cy = 178, .items = kMainItems},
    {.id = kPageOne, .caption = u"Text", .style = WS_CHILD | DS_SETFONT, .cx = 150, .cy = 60, .items = kPageOneItems},
    {.id = kPageTwo, .caption = u"Choice", .style = WS_CHILD | DS_SETFONT, .cx = 150, .cy = 60, .items = kPageTwoItems},
};
const kp::res::MenuItem kMenuItems[] = {
    kp::res::item(kMessage, u"Message box"), kp::res::item(kQuestion, u"Question"), kp::res::separator(),
    kp::res::item(kSheet, u"Property sheet"), kp::res::item(kExit, u"Exit"),
};
const kp::res::MenuItem kMenuBar[] = {kp::res::popup(u"Menu", kMenuItems)};
const kp::res::Menu kMenus[] = {{kMainDialog, kMenuBar}};
// The 0 makes a gap and uses up no picture: the strip is 48 pixels wide, three pictures of 16 for
// the three commands.
const UINT kToolCommands[] = {kToolA, kToolB, 0, kToolC};
const kp::res::Toolbar kToolbars[] = {{kMainDialog, 16, 15, kToolCommands}};
const kp::res::Image kAppImages[] = {kp::res::argb_image(32, 32, kAppIcon.data())};
const kp::res::Image kOtherImages[] = {kp::res::argb_image(32, 32, kOtherIcon.data())};
const kp::res::Icon kIcons[] = {{128, kAppImages}, {129, kOtherImages}};
const kp::res::Bitmap kBitmaps[] = {{kMainDialog, kp::res::argb_image(48, 15, kToolbarPictures.data())}};
const kp::res::String kStrings[] = {{1, u"ControlsDemo"}};
const kp::res::ResourceTable kResources{.dialogs = kDialogs,
                                        .menus = kMenus,
                                        .toolbars = kToolbars,
                                        .strings = kStrings,
                                        .icons = kIcons,
                                        .bitmaps = kBitmaps};

// An owner-drawn button: a blue face, inverted while pressed.
class CBlueButton : public CButton {
 public:
  // The system asks for a complete drawing each time, so face, text and focus mark are painted in
  // that order, the later ones over the earlier.
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH face = CreateSolidBrush(pressed ? RGB(255, 255, 255) : RGB(32, 64, 160));
    FillRect(item->hDC, &item->rcItem, face);
    // FillRect() does not take over the brush. Without this call each repaint would leak one.
    DeleteObject(face);
    // Without this the text would be drawn on a box of the background colour instead of on the
    // face.
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, pressed ? RGB(32, 64, 160) : RGB(255, 255, 255));
    CString text;
    GetWindowText(text);
    // A copy, so that shrinking it for the focus mark leaves the caller's structure alone.
    RECT r = item->rcItem;
    DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (item->itemState & ODS_FOCUS) {
      InflateRect(&r, -2, -2);
      DrawFocusRect(item->hDC, &r);
    }
  }
};

class CTextPage : public CPropertyPage {
 public:
  CTextPage() : CPropertyPage(kPageOne) {}
  CString m_text = u"on the first page";

 protected:
  // Works both ways: it fills the box from m_text when the page opens and stores the box's text in
  // m_text when the sheet is accepted.
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kEdit, m_text); }
};

class CChoicePage : public CPropertyPage {
 public:
  CChoicePage() : CPropertyPage(kPageTwo) {}
  // 1 means checked, so the box on the second page starts ticked.
  int m_choice = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kCheck, m_choice); }
};

class CDemoDlg : public CDialog {
 public:
  CDemoDlg() : CDialog(static_cast<UINT>(kMainDialog)) {}

 protected:
  // Runs first from CDialog::OnInitDialog(), where it ties the three control members to their
  // windows and loads the values, and again from UpdateData(TRUE), which reads the values back.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kDrawn, m_drawn);
    DDX_Control(dx, kList, m_list);
    DDX_Control(dx, kTree, m_tree);
    DDX_Check(dx, kCheck, m_check);
    // Only the first button of the group is named; m_radio is the index within the group, 0 for
    // "One" and 1 for "Two".
    DDX_Radio(dx, kRadio1, m_radio);
    DDX_Text(dx, kEdit, m_text);
  }
  BOOL OnInitDialog() override {
    // Must come first: m_list and m_tree have no window until the data exchange in the base class
    // has run.
    CDialog::OnInitDialog();
    m_bar.Create(this);
    m_bar.InsertMenuBar(kMainDialog);
    m_bar.LoadToolBar(kMainDialog);
    // The button can be checked only once LoadToolBar() has created it.
    m_bar.CheckButton(kToolB);
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 60);
    m_list.InsertColumn(1, u"Size", LVCFMT_RIGHT, 40);
    const char16_t* const names[] = {u"kestrum.dat", u"kestrum.log", u"update.ini"};
    const char16_t* const sizes[] = {u"10K", u"2K", u"120"};
    // InsertItem() sets the first column only; the size goes into column 1 of the row just made,
    // so the row has to exist by then.
    for (int i = 0; i < 3; ++i) {
      m_list.InsertItem(i, names[i]);
      m_list.SetItemText(i, 1, sizes[i]);
    }
    HTREEITEM root = m_tree.InsertItem(TVIF_TEXT, u"\\", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    m_tree.InsertItem(TVIF_TEXT, u"Windows", 0, 0, 0, 0, 0, root, TVI_LAST);
    m_tree.InsertItem(TVIF_TEXT, u"Storage Card", 0, 0, 0, 0, 0, root, TVI_LAST);
    // Comes after the two children, because a node without children does not expand.
    m_tree.Expand(root, TVE_EXPAND);
    SetIcon(AfxGetApp()->LoadIcon(128), TRUE);
    return TRUE;
  }
  // Replaces the default, which would close the dialog. With OnCancel() empty as well, the dialog
  // ends through the "Exit" command.
  void OnOK() override { show_summary(); }
  void OnCancel() override {}
  void DeclareMessageMap(CMessageMap& map) override {
    CDialog::DeclareMessageMap(map);
    map.OnCommand(kMessage, [this] { AfxMessageBox(u"A message box of the device.", MB_OK | MB_ICONINFORMATION); });
    map.OnCommand(kQuestion, [this] {
      const int answer = AfxMessageBox(u"Do you like it?", MB_YESNO | MB_ICONQUESTION);
      SetDlgItemText(kSummary, answer == IDYES ? u"You said Yes." : u"You said No.");
    });
    map.OnCommand(kSheet, [this] {
      // AddPage() takes pointers, so the pages must live until DoModal() returns. Declared before
      // the sheet, they are also destroyed after it.
      CTextPage one;
      CChoicePage two;
      CPropertySheet sheet(u"Sheet", this);
      sheet.AddPage(&one);
      sheet.AddPage(&two);
      // After a cancel the summary line keeps its old text.
      if (sheet.DoModal() == IDOK) SetDlgItemText(kSummary, one.m_text.c_str());
    });
    map.OnCommand(kExit, [this] { EndDialog(IDOK); });
    map.OnCommand(kPush, [this] { show_summary(); });
    map.OnCommand(kDrawn, [this] { SetDlgItemText(kSummary, u"The drawn button."); });
    // Both ends are included; the middle button shows "Toolbar button 40012."
    map.OnCommandRange(kToolA, kToolC, [this](UINT id) {
      SetDlgItemText(kSummary, kp::afx::Format(u"Toolbar button %u.", id).c_str());
    });
    // A static control reports clicks only with SS_NOTIFY, which the icon's entry in kMainItems
    // sets.
    map.OnControl(STN_CLICKED, kIcon, [this] { SetDlgItemText(kSummary, u"The icon."); });
  }

 private:
  // When the exchange fails, the old summary stays. With the starting values the line reads "type
  // here, check 1, radio 0".
  void show_summary() {
    if (!UpdateData(TRUE)) return;
    SetDlgItemText(kSummary,
                   kp::afx::Format(u"%s, check %d, radio %d", m_text.c_str(), m_check, m_radio).c_str());
  }

  CCeCommandBar m_bar;
  CBlueButton m_drawn;
  CListCtrl m_list;
  CTreeCtrl m_tree;
  // This value, not the text in kMainItems, is what the box shows in the end, because the first
  // data exchange overwrites the template's text.
  CString m_text = u"type here";
  int m_check = 1;
  int m_radio = 0;
};

class CDemoApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CDemoDlg dlg;
    // Points to a local object, which is valid here because DoModal() returns before dlg goes
    // away.
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // FALSE ends the program instead of starting the main message loop; the modal dialog has
    // already done all the work.
    return FALSE;
  }
};

}  // namespace

DEVICE_MODULE_RESOURCES(kResources)
DEVICE_APPLICATION(CDemoApp)
