/*
 * Lets the user walk the device's folders in a tree and pick a file from a list. Opening a tree
 * item reads its subfolders the first time, and selecting one sets m_selectedFolder and refills
 * the list through FillList. Each list row carries an index into m_listedFiles, by which
 * CompareListed sorts, so rows and vector must be filled together. m_viewMode decides which panes
 * show; while the list is hidden it is not refilled, and the handlers that bring it back do that.
 * Handlers that change the view or the choice finish with UpdateCommandBar, which derives the
 * buttons from those members.
 */
#include "admin/file_open_dlg.h"

#include <string>

#include "admin/date_formatter.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/crt.h"
#include "ce/kernel.h"
#include "ce/locale.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kDatePictureChars = 64;
constexpr int kListGap = 7;  // between the tree pane and the list pane
// The template's height and where its tree ends, in dialog units.
constexpr int kTemplateHeight = 166, kTreeShare = 65;
constexpr std::u16string_view kRoot = u"\\";

// These numbers are the list's subitem indexes and also feed m_sortState, which stores column + 1
// so that column 0 can carry a sign too.
enum Column { kNameColumn = 0, kSizeColumn = 1, kDateColumn = 2, kColumnCount = 3 };
constexpr int kNameWidth = 80, kSizeWidth = 60, kDateWidth = 60;
// Images of the header's list: 1 ascending, 2 descending.
constexpr int kAscendingImage = 1, kDescendingImage = 2;

int SmallIconIndex(const std::u16string& path) {
  // Zeroed first, so that a lookup that fills nothing in gives image 0.
  SHFILEINFO info{};
  SHGetFileInfo(path.c_str(), 0, &info, SHFILEINFO_DEVICE_SIZE, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  return info.iIcon;
}

bool Shown(const WIN32_FIND_DATAW& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0; }
bool IsFolder(const WIN32_FIND_DATAW& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Calls `each` for every entry of the folder that the filter matches.
template <class Each>
void ForEachEntry(const std::u16string& folder, const std::u16string& filter, Each each) {
  WIN32_FIND_DATAW found{};
  // The two are joined as they are, so the folder must end with a backslash: "\Temp\" and "*" give
  // "\Temp\*".
  const std::u16string pattern = folder + filter;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  // Nothing matched or the folder could not be read; either way the caller sees no entries.
  if (search == INVALID_HANDLE_VALUE) return;
  // FindFirstFileW has already filled in the first entry, so it is handed on before the next one
  // is fetched.
  do {
    each(found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Comparing instead of subtracting matters for the sizes: a DWORD difference would wrap round
// instead of going negative.
int Compare3(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

CFileOpenDlg::CFileOpenDlg(CWnd* parent) : CDialog(static_cast<UINT>(IDD_FILE_OPEN), parent) {
  // If the locale gives no picture, m_datePicture stays empty and the date column is blank.
  WCHAR picture[kDatePictureChars] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, picture, kDatePictureChars) > 0) m_datePicture = picture;
}

CFileOpenDlg::~CFileOpenDlg() {
  // The system list belongs to the shell.
  m_systemImages.Detach();
}

std::u16string CFileOpenDlg::SizeText(DWORD bytes) {
  constexpr DWORD kKilo = 1024, kMega = 1048576;
  std::string text;
  // Both limits are exclusive and the division drops the remainder: 1024 stays "1024", 2047
  // becomes "1K" and 1048576 is still "1024K".
  if (bytes > kMega)
    text = std::to_string(bytes / kMega) + "M";
  else if (bytes > kKilo)
    text = std::to_string(bytes / kKilo) + "K";
  else
    text = std::to_string(bytes);
  return std::u16string(text.begin(), text.end());
}

void CFileOpenDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_FILE_LIST, m_fileList);
  DDX_Control(dx, IDC_FOLDER_TREE, m_folderTree);
  DDX_Check(dx, IDC_HIDE_COMMAND_BAR, m_hideCommandBar);
  DDX_Radio(dx, IDC_STYLE_WINDOWS, m_appStyle);
}

void CFileOpenDlg::DeclareMessageMap(CMessageMap& map) {
  CDialog::DeclareMessageMap(map);
  map.OnNotify(TVN_ITEMEXPANDING, IDC_FOLDER_TREE, this, &CFileOpenDlg::OnItemExpanding);
  map.OnNotify(TVN_GETDISPINFO, IDC_FOLDER_TREE, this, &CFileOpenDlg::OnGetDispInfo);
  map.OnNotify(TVN_SELCHANGED, IDC_FOLDER_TREE, this, &CFileOpenDlg::OnSelChanged);
  map.OnNotify(NM_CLICK, IDC_FILE_LIST, this, &CFileOpenDlg::OnListClick);
  map.OnNotify(NM_CUSTOMDRAW, IDC_FILE_LIST, this, &CFileOpenDlg::OnListCustomDraw);
  // The list's header has no id of its own.
  map.OnNotify(HDN_ITEMCLICK, 0, this, &CFileOpenDlg::OnHeaderClick);
  map.OnSize([this](UINT type, int cx, int cy) { OnSize(type, cx, cy); });
  map.OnSettingChange(this, &CFileOpenDlg::OnSettingChange);
  map.OnCommand(ID_FILE_OPEN_OK, [this] { EndDialog(IDOK); });
  map.OnCommand(ID_FILE_OPEN_CANCEL, [this] { EndDialog(IDCANCEL); });
  map.OnCommand(ID_VIEW_TWO_PANES, this, &CFileOpenDlg::OnTwoPanes);
  map.OnCommand(ID_VIEW_FOLDERS, this, &CFileOpenDlg::OnFoldersOnly);
  map.OnCommand(ID_VIEW_LIST, this, &CFileOpenDlg::OnListOnly);
}

BOOL CFileOpenDlg::OnInitDialog() {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  CDialog::OnInitDialog();
  // This may be null; the dialog then works without a toolbar and UpdateCommandBar returns at
  // once.
  m_commandBar = m_pWndEmptyCB;
  if (m_commandBar) m_commandBar->LoadToolBar(static_cast<UINT>(IDR_FILE_OPEN_TOOLBAR));
  // The split starts where the template put the tree's lower edge, turned from screen to client
  // coordinates. ComputeAreas reads it, so it must be set first.
  RECT tree{};
  m_folderTree.GetWindowRect(&tree);
  ScreenToClient(&tree);
  m_splitPosition = tree.bottom;
  ComputeAreas();
  SHDoneButton(m_hWnd, SHDB_HIDE);

  SHFILEINFO info{};
  // With SHGFI_USEFILEATTRIBUTES the named file need not exist; the call is made for the image
  // list handle it returns.
  const auto systemList = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(
      u"dummy.txt", 0, &info, SHFILEINFO_DEVICE_SIZE, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON));
  // The wrapper holds the shell's list just long enough to hand it to both controls, then lets go,
  // so that it cannot destroy a list other programs use.
  if (systemList && m_systemImages.Attach(systemList)) {
    m_fileList.SetImageList(&m_systemImages, LVSIL_SMALL);
    m_folderTree.SetImageList(&m_systemImages, TVSIL_NORMAL);
    m_systemImages.Detach();
  }

  const int rootIcon = SmallIconIndex(std::u16string(kRoot));
  m_folderTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM, kRoot.data(),
                          rootIcon, rootIcon, 0, 0, kNotExpanded, TVI_ROOT, TVI_LAST);
  // The insertion sets no child count, so a second call asks for the callback: the tree then sends
  // TVN_GETDISPINFO whenever it needs to know about children, and OnGetDispInfo answers from the
  // item's value.
  TVITEMW root{};
  root.mask = TVIF_HANDLE | TVIF_CHILDREN;
  root.hItem = m_folderTree.GetRootItem();
  root.cChildren = I_CHILDRENCALLBACK;
  m_folderTree.SetItem(&root);

  m_fileList.InsertColumn(kNameColumn, u"Name", LVCFMT_LEFT, kNameWidth);
  m_fileList.InsertColumn(kSizeColumn, u"Size", LVCFMT_RIGHT, kSizeWidth);
  m_fileList.InsertColumn(kDateColumn, u"Date", LVCFMT_LEFT, kDateWidth);
  // This matches the start value of m_selectedFolder, so list and folder agree before anything is
  // selected in the tree.
  FillList(std::u16string(kRoot));

  // Images are 16 pixels wide, and magenta marks the transparent parts.
  if (m_headerImages.Create(static_cast<UINT>(IDB_SORT_ARROWS), 16, 1, RGB(255, 0, 255)))
    if (CHeaderCtrl* header = m_fileList.GetHeaderCtrl()) header->SetImageList(&m_headerImages);
  UpdateHeaderItems();
  PlacePanes();
  UpdateCommandBar();
  CenterWindow();
  SetCursor(previous);
  return TRUE;
}

// --- The list ---

void CFileOpenDlg::FillList(const std::u16string& folder) {
  m_fileList.DeleteAllItems();
  // Row values are indexes into this vector, so it is emptied together with the rows.
  m_listedFiles.clear();
  // A file tapped in another folder is no choice in this one.
  m_fileChosen = FALSE;
  m_selectedFile.clear();
  // Drawing is off during the fill so that the rows do not paint one by one; it has to be turned
  // on again below, or the list would stay frozen.
  m_fileList.SendMessage(WM_SETREDRAW, FALSE);
  int i = 0;
  ForEachEntry(folder, m_filter, [&](const WIN32_FIND_DATAW& found) {
    if (IsFolder(found) || !Shown(found)) return;
    const std::u16string name(found.cFileName);
    // A row that cannot be inserted is left out before anything is stored, so i remains both the
    // row and the index of the next vector entry.
    if (m_fileList.InsertItem(i, name.c_str(), SmallIconIndex(folder + name)) < 0) return;
    m_fileList.SetItemText(i, kSizeColumn, SizeText(found.nFileSizeLow).c_str());
    m_fileList.SetItemText(i, kDateColumn, DateText(found.ftLastWriteTime).c_str());
    // Sorting moves rows but not m_listedFiles, so this value, and not the row number, leads back
    // to the file.
    m_fileList.SetItemData(i, static_cast<DWORD_PTR>(i));
    m_listedFiles.push_back({name, found.nFileSizeLow, found.ftLastWriteTime});
    ++i;
  });
  m_fileList.SendMessage(WM_SETREDRAW, TRUE);
  m_fileList.Invalidate();
  // A new folder is shown in the order the sort state asks for.
  if (m_sortState != 0) m_fileList.SortItems(&CFileOpenDlg::CompareListed, reinterpret_cast<DWORD_PTR>(this));
}

std::u16string CFileOpenDlg::DateText(const FILETIME& written) const {
  FILETIME local{};
  SYSTEMTIME time{};
  // File times are kept in UTC and shown in local time; a time that cannot be converted gives an
  // empty cell.
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &time)) return {};
  std::u16string text;
  CDateFormatter().Format(time, m_datePicture, text);
  return text;
}

// The control calls this with two row values and the dialog's pointer, passed as a number because
// the function is static.
int CFileOpenDlg::CompareListed(LPARAM a, LPARAM b, LPARAM dialog) {
  const auto& self = *reinterpret_cast<const CFileOpenDlg*>(dialog);
  const auto& files = self.m_listedFiles;
  if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= files.size() || static_cast<std::size_t>(b) >= files.size())
    return 0;
  const ListedFile& x = files[static_cast<std::size_t>(a)];
  const ListedFile& y = files[static_cast<std::size_t>(b)];
  // The sign gives the direction and the size the column: -3 means column 2, the date, descending.
  // An unsorted state of 0 gives -1, which matches no case and leaves the folder's order.
  const int column = (self.m_sortState < 0 ? -self.m_sortState : self.m_sortState) - 1;
  int order = 0;
  switch (column) {
    // Names compare without regard to case.
    case kNameColumn: order = Compare3(_wcsicmp(x.name.c_str(), y.name.c_str()), 0); break;
    case kSizeColumn: order = Compare3(x.size, y.size); break;
    case kDateColumn: order = Compare3(CompareFileTime(&x.written, &y.written), 0L); break;
    default: break;
  }
  if (self.m_sortState < 0) order = -order;
  // Equal keys keep the order the folder gave, whichever way and whatever
  // was sorted before.
  return order != 0 ? order : Compare3(a, b);
}

void CFileOpenDlg::OnListClick(NMHDR*, LRESULT* result) {
  // The selection is read from the control, since a tap beside the rows may leave none; the result
  // is then -1 and OK is disabled.
  const int selected = m_fileList.GetNextItem(-1, LVNI_SELECTED);
  if (selected >= 0) {
    m_selectedFile = m_fileList.GetItemText(selected, kNameColumn);
    m_fileChosen = TRUE;
  } else {
    m_fileChosen = FALSE;
  }
  UpdateCommandBar();
  *result = 0;
}

void CFileOpenDlg::OnHeaderClick(NMHDR* hdr, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHEADERW*>(hdr);
  const int column = header->iItem;
  if (column < 0 || column >= kColumnCount) return;
  // A first tap on the size column gives 2, a second -2, a third 2 again; a tap on another column
  // starts it ascending.
  m_sortState = m_sortState == column + 1 ? -(column + 1) : column + 1;
  UpdateHeaderItems();
  m_fileList.SortItems(&CFileOpenDlg::CompareListed, reinterpret_cast<DWORD_PTR>(this));
  m_fileList.Invalidate();
  *result = 0;
}

void CFileOpenDlg::UpdateHeaderItems() {
  CHeaderCtrl* header = m_fileList.GetHeaderCtrl();
  if (!header) return;
  for (int k = 0; k < header->GetItemCount(); ++k) {
    HDITEMW item{};
    // The present format is read first so that the text alignment survives; only the arrow bits
    // are cleared and set anew.
    item.mask = HDI_FORMAT;
    header->GetItem(k, &item);
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    item.iImage = 0;
    if (m_sortState == k + 1 || m_sortState == -(k + 1)) {
      item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
      item.iImage = m_sortState > 0 ? kAscendingImage : kDescendingImage;
    }
    header->SetItem(k, &item);
  }
}

void CFileOpenDlg::OnListCustomDraw(NMHDR* hdr, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  // The control goes into finer detail only when asked: the answer for the whole list requests the
  // rows, the answer for a row requests its cells, and the cells get their colour.
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int sorted = m_sortState < 0 ? -m_sortState : m_sortState;
      // Unsorted is 0 and iSubItem + 1 is at least 1, so no column is tinted then.
      draw->clrTextBk = sorted == draw->iSubItem + 1 ? kSortColumnColour : kCellColour;
      *result = CDRF_DODEFAULT;
      break;
    }
    default: *result = CDRF_DODEFAULT; break;
  }
}

// --- The tree ---

std::u16string CFileOpenDlg::ItemPath(HTREEITEM item) const {
  std::u16string path;
  // Climbs from the item to the root, putting each name in front: Fonts under Windows gives
  // "Fonts\", then "Windows\Fonts\", and the last line adds the leading backslash. The root's own
  // text is skipped, or that backslash would be doubled. A null item gives the root.
  for (HTREEITEM at = item; at; at = m_folderTree.GetParentItem(at)) {
    const std::u16string text = m_folderTree.GetItemText(at);
    if (text != kRoot) path = text + u"\\" + path;
  }
  return std::u16string(kRoot) + path;
}

void CFileOpenDlg::InsertSubfolders(HTREEITEM item) {
  const std::u16string path = ItemPath(item);
  bool any = false;
  ForEachEntry(path, m_filter, [&](const WIN32_FIND_DATAW& found) {
    if (!IsFolder(found) || !Shown(found)) return;
    const std::u16string name(found.cFileName);
    const int icon = SmallIconIndex(path + name);
    HTREEITEM child = m_folderTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM,
                                              name.c_str(), icon, icon, 0, 0, kNotExpanded, item, TVI_LAST);
    if (!child) return;
    // Like the root, a new folder starts as not looked into and leaves its expand button to
    // OnGetDispInfo.
    TVITEMW children{};
    children.mask = TVIF_HANDLE | TVIF_CHILDREN;
    children.hItem = child;
    children.cChildren = I_CHILDRENCALLBACK;
    m_folderTree.SetItem(&children);
    any = true;
  });
  // Recording the outcome keeps OnItemExpanding from reading the folder again and lets
  // OnGetDispInfo take the button away from an empty one.
  m_folderTree.SetItemData(item, static_cast<DWORD_PTR>(any ? kHasSubfolders : kNoSubfolders));
  // The row is repainted at once so that its button follows the new value.
  RECT row{};
  if (m_folderTree.GetItemRect(item, &row, FALSE)) {
    m_folderTree.InvalidateRect(&row);
    m_folderTree.UpdateWindow();
  }
}

void CFileOpenDlg::OnItemExpanding(NMHDR* hdr, LRESULT* result) {
  const auto* tree = reinterpret_cast<const NMTREEVIEWW*>(hdr);
  *result = 0;
  // Collapsing needs no work, as the child items stay in the tree.
  if ((tree->action & TVE_EXPAND) == 0) return;
  HTREEITEM item = tree->itemNew.hItem;
  // Only the first expansion reads the disk; a second read would insert the same children again.
  if (static_cast<LPARAM>(m_folderTree.GetItemData(item)) == kNotExpanded) InsertSubfolders(item);
}

void CFileOpenDlg::OnGetDispInfo(NMHDR* hdr, LRESULT* result) {
  auto* info = reinterpret_cast<NMTVDISPINFOW*>(hdr);
  // A folder not yet looked into (-1) is shown as expandable, since its children are unknown until
  // it is opened; only kNoSubfolders removes the button.
  if (info->item.mask & TVIF_CHILDREN) info->item.cChildren = info->item.lParam != kNoSubfolders ? 1 : 0;
  *result = 0;
}

void CFileOpenDlg::OnSelChanged(NMHDR* hdr, LRESULT* result) {
  const auto* tree = reinterpret_cast<const NMTREEVIEWW*>(hdr);
  m_selectedFolder = ItemPath(tree->itemNew.hItem);
  // Reading files for a hidden list would be wasted work, so only the choice is dropped here, as
  // FillList would have done.
  if (m_viewMode != kFoldersOnly) {
    FillList(m_selectedFolder);
  } else {
    m_fileChosen = FALSE;
    m_selectedFile.clear();
  }
  UpdateCommandBar();
  *result = 0;
}

// --- The views and the command bar ---

void CFileOpenDlg::UpdateCommandBar() {
  if (!m_commandBar) return;
  m_commandBar->CheckButton(ID_VIEW_TWO_PANES, m_viewMode == kTwoPanes);
  m_commandBar->CheckButton(ID_VIEW_FOLDERS, m_viewMode == kFoldersOnly);
  m_commandBar->CheckButton(ID_VIEW_LIST, m_viewMode == kListOnly);
  // OK follows m_fileChosen, so a handler that changes the choice must call this afterwards.
  m_commandBar->EnableButton(ID_FILE_OPEN_OK, m_fileChosen);
  m_commandBar->EnableButton(ID_FILE_OPEN_CANCEL, TRUE);
}

// The split keeps the template's share of the height when the screen turns.
void CFileOpenDlg::ComputeAreas() {
  RECT client{};
  GetClientRect(&client);
  m_treeArea = client;
  m_treeArea.bottom = m_splitPosition;
  m_listArea = client;
  m_listArea.top = m_splitPosition + kListGap;
}

void CFileOpenDlg::PlacePanes() {
  RECT client{};
  GetClientRect(&client);
  // The single views take the whole client area and leave m_treeArea and m_listArea alone, so two
  // panes come back at the same split.
  switch (m_viewMode) {
    case kTwoPanes:
      m_folderTree.MoveWindow(&m_treeArea);
      m_listArea.bottom = client.bottom;
      m_fileList.MoveWindow(&m_listArea);
      m_folderTree.ShowWindow(SW_SHOW);
      m_fileList.ShowWindow(SW_SHOW);
      break;
    case kFoldersOnly:
      m_folderTree.MoveWindow(&client);
      m_folderTree.ShowWindow(SW_SHOW);
      m_fileList.ShowWindow(SW_HIDE);
      break;
    case kListOnly:
      m_fileList.MoveWindow(&client);
      m_folderTree.ShowWindow(SW_HIDE);
      m_fileList.ShowWindow(SW_SHOW);
      break;
    default: break;
  }
  m_folderTree.Invalidate();
  m_fileList.Invalidate();
}

void CFileOpenDlg::OnSize(UINT, int, int cy) {
  // Nothing can be placed until both panes have windows, and a height of 0 would collapse the
  // split.
  if (!m_folderTree.m_hWnd || !m_fileList.m_hWnd || cy <= 0) return;
  // The tree keeps the template's share of the height.
  m_splitPosition = cy * kTreeShare / kTemplateHeight;
  // At a height of 332 the split is 332 * 65 / 166 = 130, so the list starts at 137. PlacePanes
  // uses the areas computed here, hence the order.
  ComputeAreas();
  PlacePanes();
}

// A turned screen: the dialog fills it again and its panes follow.
void CFileOpenDlg::OnSettingChange(UINT flags, LPCWSTR section) {
  FitToScreen();
  SHDoneButton(m_hWnd, SHDB_HIDE);
  CWnd::OnSettingChange(flags, section);
}

void CFileOpenDlg::OnTwoPanes() {
  // Read before the mode is overwritten: the tree may have moved to another folder while the list
  // was hidden, and its rows would then be stale.
  const bool listWasHidden = m_viewMode == kFoldersOnly;
  m_viewMode = kTwoPanes;
  PlacePanes();
  // The refill also clears the chosen file, so the command bar is updated after it.
  if (listWasHidden) FillList(m_selectedFolder);
  UpdateCommandBar();
}

void CFileOpenDlg::OnFoldersOnly() {
  // The rows and the chosen file are kept here; they go when another folder is selected or the
  // list is shown again.
  m_viewMode = kFoldersOnly;
  PlacePanes();
  UpdateCommandBar();
}

void CFileOpenDlg::OnListOnly() {
  const bool listWasHidden = m_viewMode == kFoldersOnly;
  m_viewMode = kListOnly;
  PlacePanes();
  // With the tree hidden, the list stays on the folder selected last.
  if (listWasHidden) FillList(m_selectedFolder);
  UpdateCommandBar();
}
