/*
 * Shows one folder at a time as a column of push buttons under a header. listing_ holds the whole
 * folder, first_ is the index of the entry on the top row, and rows_ holds just the buttons now on
 * screen. Taps come back as WM_COMMAND ids; a row's id gives its place on screen, which is added
 * to first_ to find the entry. Opening a folder, going up and reacting to a change notice go
 * through open_folder, which replaces listing_ and ends in show_rows.
 */
#include "rom/explorer/explorer_window.h"

#include "base/text.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "rom/rom_programs.h"
#include "rom/shell/launcher.h"
#include "rom/ui/ui_support.h"

namespace kp::rom {

namespace {

constexpr int kHeaderHeight = 24;
constexpr int kRowHeight = 20;
constexpr int kScrollWidth = 20;

// The picture of a row: folders, programs with their own icons, pages,
// pages of the web, packages, sounds.
std::string_view picture_of(const FolderEntry& e, std::u16string_view path) {
  // Tested before the extension, so a folder named "old.exe" still gets the folder picture.
  if (e.folder) return "folder";
  const auto dot = e.name.rfind(u'.');
  // The extension keeps its dot, and both sides are folded before comparing, so "Setup.EXE"
  // matches u".exe". A name without a dot gives an empty extension and falls through to "page".
  const std::u16string ext = dot == std::u16string::npos ? u"" : text::folded(e.name.substr(dot));
  const auto is = [&](std::u16string_view x) { return ext == text::folded(x); };
  if (is(u".exe")) return program_picture(path);
  if (is(u".htm") || is(u".html")) return "globe";
  if (is(u".cab")) return "package";
  if (is(u".cpl")) return "gear";
  if (is(u".wav")) return "speaker";
  return "page";
}

}  // namespace

bool ExplorerWindow::create(const std::u16string& command_line) {
  if (!RomWindow::create({kClassName, kTitle, WS_VISIBLE, 0, work_area()})) return false;
  RECT client{};
  GetClientRect(hwnd(), &client);
  ButtonStyle small;
  small.font_height = 11;
  up_.create(hwnd(), kUpId, {client.right - 34, 2, client.right - 2, kHeaderHeight - 2}, u"Up", small);
  LabelStyle header;
  header.bold = true;
  header.background = RGB(236, 238, 244);
  header.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  folder_.create(hwnd(), kFolderId, {0, 0, client.right - 36, kHeaderHeight}, u"", header);
  scroll_up_.create(hwnd(), kScrollUpId, {client.right - kScrollWidth, kHeaderHeight, client.right, kHeaderHeight + 30},
                    u"\u25B2", small);
  const int bottom = content_area(hwnd()).bottom;
  scroll_down_.create(hwnd(), kScrollDownId, {client.right - kScrollWidth, bottom - 30, client.right, bottom},
                      u"\u25BC", small);
  // Comes last because open_folder writes to the header label and shows or hides the scroll
  // buttons, so these must exist by now.
  open_folder(command_line);
  return true;
}

void ExplorerWindow::layout() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int bottom = content_area(hwnd()).bottom;
  MoveWindow(up_.hwnd(), client.right - 34, 2, 32, kHeaderHeight - 4, TRUE);
  MoveWindow(folder_.hwnd(), 0, 0, client.right - 36, kHeaderHeight, TRUE);
  MoveWindow(scroll_up_.hwnd(), client.right - kScrollWidth, kHeaderHeight, kScrollWidth, 30, TRUE);
  MoveWindow(scroll_down_.hwnd(), client.right - kScrollWidth, bottom - 30, kScrollWidth, 30, TRUE);
  // Rows are rebuilt rather than moved, since their number and width depend on the new size.
  show_rows();
}

int ExplorerWindow::visible_rows() const {
  const RECT client = content_area(hwnd());
  // A partly visible row is not counted: a content bottom of 294 gives (294 - 24) / 20 = 13. The
  // minimum of 1 keeps a page step from being zero in a very low window.
  return std::max(1, static_cast<int>((client.bottom - kHeaderHeight) / kRowHeight));
}

void ExplorerWindow::open_folder(std::u16string_view folder) {
  FolderListing next = FolderListing::read(folder);
  // The very first call has no earlier folder to keep, so a missing start folder is accepted and
  // shown without rows.
  if (!next.exists && !listing_.folder.empty()) return;  // stay where we are
  // Compared before listing_ is overwritten. Reading the same folder again keeps the scroll
  // position; a different folder starts at the top.
  const bool same = text::equal_nocase(next.folder, listing_.folder);
  listing_ = std::move(next);
  if (!same) first_ = 0;
  folder_.set_text(listing_.folder);
  // Follow the folder's changes (files dropped in, copied, deleted).
  std::u16string watched = listing_.folder;
  // FALSE limits the watch to this folder, without its subfolders. The entry wants a non-const
  // pointer, hence the local copy of the name.
  SHCHANGENOTIFYENTRY entry{SHCNE_ALLEVENTS, watched.data(), FALSE};
  SHChangeNotifyRegister(hwnd(), &entry);
  show_rows();
}

void ExplorerWindow::show_rows() {
  // The old buttons go first, because the new rows reuse the same ids and places.
  rows_.clear();
  RECT client{};
  GetClientRect(hwnd(), &client);
  const std::size_t shown = static_cast<std::size_t>(visible_rows());
  // The folder may have shrunk since first_ was set. With 13 rows shown, first_ at 26 and 20
  // entries left, first_ becomes 7 and the last 13 entries fill the screen; an empty folder gives
  // 0.
  if (first_ >= listing_.entries.size()) first_ = listing_.entries.size() > shown ? listing_.entries.size() - shown : 0;
  const bool scrolls = listing_.entries.size() > shown;
  ShowWindow(scroll_up_.hwnd(), scrolls ? SW_SHOW : SW_HIDE);
  ShowWindow(scroll_down_.hwnd(), scrolls ? SW_SHOW : SW_HIDE);
  const int right = scrolls ? client.right - kScrollWidth : client.right;
  for (std::size_t i = 0; i < shown && first_ + i < listing_.entries.size(); ++i) {
    const FolderEntry& e = listing_.entries[first_ + i];
    ButtonStyle s;
    s.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    s.face = RGB(255, 255, 255);
    s.border = RGB(255, 255, 255);
    s.icon = painted_hicon(picture_of(e, child_path(listing_.folder, e.name)));
    const int y = kHeaderHeight + static_cast<int>(i) * kRowHeight;
    auto row = std::make_unique<PushButton>();
    // The id holds the place on screen, not the index in the listing, so it has to be read
    // together with the current first_.
    row->create(hwnd(), kRowBase + static_cast<int>(i), {0, y, right, y + kRowHeight}, e.name, s);
    rows_.push_back(std::move(row));
  }
  invalidate();
}

void ExplorerWindow::activate_row(std::size_t index) {
  // Ignores an id that points past the last entry.
  if (first_ + index >= listing_.entries.size()) return;
  // Entry and path are copies, so nothing here points into listing_ while open_folder replaces it.
  const FolderEntry e = listing_.entries[first_ + index];
  const std::u16string path = child_path(listing_.folder, e.name);
  if (e.folder)
    open_folder(path);
  else
    launch(path);
}

LRESULT ExplorerWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const std::size_t page = static_cast<std::size_t>(visible_rows());
      if (id == kUpId) {
        open_folder(parent_folder(listing_.folder));
      } else if (id == kScrollUpId) {
        // first_ is unsigned, so going back from 5 by a page of 13 must stop at 0 instead of
        // wrapping round.
        first_ = first_ > page ? first_ - page : 0;
        show_rows();
      } else if (id == kScrollDownId) {
        // Moves on only if the next page has an entry. With 30 entries and 13 rows, first_ goes 0,
        // 13, 26 and then stays, the last page showing four rows.
        if (first_ + page < listing_.entries.size()) first_ += page;
        show_rows();
      } else if (id >= kRowBase) {
        activate_row(static_cast<std::size_t>(id - kRowBase));
      }
      return 0;
    }
    case WM_FILECHANGEINFO:
      SHChangeNotifyFree(reinterpret_cast<FILECHANGENOTIFY*>(lparam));
      // Passes a copy, because the argument is a view and open_folder overwrites listing_.folder.
      open_folder(std::u16string(listing_.folder));
      return 0;
    case WM_DESTROY:
      SHChangeNotifyDeregister(hwnd());
      return 0;
    case WM_SIZE:
      // WM_SIZE can arrive while the window itself is being created, before create() has made the
      // controls that layout() moves.
      if (folder_.hwnd()) layout();
      return 0;
    case WM_SETTINGCHANGE:
      fit_to_work_area(hwnd());
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd());
      return 0;
    default:
      return RomWindow::on_message(message, wparam, lparam);
  }
}

void ExplorerWindow::on_paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  paint_menu_bar(dc, client);
}

int fexplore_main(HINSTANCE, const std::u16string& command_line) {
  // The window object must outlive the message loop; on_destroyed posts the quit message that ends
  // it.
  ExplorerWindow window;
  if (!window.create(command_line)) return static_cast<int>(GetLastError());
  return run_message_loop();
}

}  // namespace kp::rom
