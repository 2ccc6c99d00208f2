/*
 * Works the file browser by tapping screen points and reads back what its controls hold. Models
 * are read through outside(), while messages and coordinate conversions go through
 * run_on_device(). A tap on a tree or list item takes one path: find the item, scroll it into
 * view, ask the control for its rectangle, convert a point in it to screen coordinates, and call
 * tap_at(). Window handles are looked up afresh for each action, so the driver keeps nothing but
 * the fixture reference, and the dialog must be open before any step.
 */
#include "browser_driver.h"

#include <algorithm>
#include <cstring>

#include "ce/commctrl.h"
#include "controls/commctrl_room.h"
#include "controls/controls_room.h"
#include "controls/listview_control.h"
#include "controls/treeview_control.h"
#include "resources/resource_ids.h"

namespace ktest {

namespace {
// A tree item's value before its folder was looked into.
constexpr LPARAM kNotExpanded = -1;
}  // namespace

HWND BrowserDriver::browser() { return f_.find(u"", u"File Open"); }
HWND BrowserDriver::tree() {
  HWND w = nullptr;
  const HWND dialog = browser();
  f_.outside([&] { w = f_.device().user().control(dialog, IDC_FOLDER_TREE); });
  return w;
}
HWND BrowserDriver::list() {
  HWND w = nullptr;
  const HWND dialog = browser();
  f_.outside([&] { w = f_.device().user().control(dialog, IDC_FILE_LIST); });
  return w;
}

LRESULT BrowserDriver::send(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  f_.run_on_device([&] { r = SendMessageW(w, message, wp, lp); });
  return r;
}

void BrowserDriver::tap_at(POINT p) {
  f_.outside([&] {
    f_.device().user().tap_down(p.x, p.y);
    f_.device().user().tap_up(p.x, p.y);
  });
  // Lets the device handle the tap, so that the caller's next read sees its effect.
  f_.idle();
}

COLORREF BrowserDriver::pixel(int x, int y) {
  std::uint32_t p = 0;
  f_.outside([&] { p = f_.device().user().pixel(x, y); });
  // The screen gives 0xRRGGBB while a COLORREF keeps red in the low byte: 0x112233 becomes
  // 0x332211.
  return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
}

// --- The tree ---

HTREEITEM BrowserDriver::tree_item(const std::u16string& path) {
  HTREEITEM found = nullptr;
  // tree() enters outside() itself, so it is called before the block and not within it.
  const HWND t = tree();
  f_.outside([&] {
    auto control = f_.device().controls().control_as<kp::controls::TreeViewControl>(t);
    if (!control) return;
    const auto& model = control->model();
    HTREEITEM at = model.root();
    // Drops the leading backslash, so the path must not be empty; "\\" leaves nothing to walk and
    // yields the root.
    std::u16string rest = path.substr(1);
    while (at && !rest.empty()) {
      const auto slash = rest.find(u'\\');
      const std::u16string name = rest.substr(0, slash);
      rest = slash == std::u16string::npos ? u"" : rest.substr(slash + 1);
      // Stays null when no child has the name, which ends the walk and makes the result null. Only
      // children already in the tree can match, so a folder below an unexpanded one is not found.
      HTREEITEM next = nullptr;
      for (HTREEITEM child : model.children_of(at))
        if (kp::text::equal_nocase(model.data(child)->text, name)) next = child;
      at = next;
    }
    found = at;
  });
  return found;
}

std::vector<std::u16string> BrowserDriver::subfolders(const std::u16string& path) {
  std::vector<std::u16string> names;
  HTREEITEM item = tree_item(path);
  const HWND t = tree();
  f_.outside([&] {
    auto control = f_.device().controls().control_as<kp::controls::TreeViewControl>(t);
    if (!control || !item) return;
    for (HTREEITEM child : control->model().children_of(item)) names.push_back(control->model().data(child)->text);
  });
  return names;
}

// Gives 0 when the control or the item's data is missing, which differs from kNotExpanded, so
// open_folder does not tap for it.
LPARAM BrowserDriver::item_value(HTREEITEM item) {
  LPARAM v = 0;
  const HWND t = tree();
  f_.outside([&] {
    auto control = f_.device().controls().control_as<kp::controls::TreeViewControl>(t);
    if (control && control->model().data(item)) v = control->model().data(item)->param;
  });
  return v;
}

std::optional<POINT> BrowserDriver::expand_button(HTREEITEM item) {
  RECT row{};
  // TVM_GETITEMRECT reads the item handle from the start of the very RECT it then fills; FALSE
  // asks for the whole row.
  std::memcpy(&row, &item, sizeof(item));
  if (!send(tree(), TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row))) return std::nullopt;
  std::optional<POINT> button;
  const HWND t = tree();
  f_.run_on_device([&] {
    // Probes the row's middle line from left to right until the control itself reports this item's
    // button, so no button size or indent is assumed here.
    for (int x = row.left; x < row.right && !button; ++x) {
      TVHITTESTINFO hit{};
      hit.pt = {x, (row.top + row.bottom) / 2};
      if (TreeView_HitTest(t, &hit) == item && (hit.flags & TVHT_ONITEMBUTTON)) {
        POINT p = hit.pt;
        ClientToScreen(t, &p);
        button = p;
      }
    }
  });
  return button;
}

void BrowserDriver::tap_expand(const std::u16string& path) {
  HTREEITEM item = tree_item(path);
  ASSERT_NE(item, nullptr) << kp::text::to_utf8(path);
  send(tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  // Looked up after the scroll, because scrolling moves the rows.
  const auto button = expand_button(item);
  ASSERT_TRUE(button) << kp::text::to_utf8(path) << " has an expand button";
  tap_at(*button);
}

void BrowserDriver::tap_folder(const std::u16string& path) {
  HTREEITEM item = tree_item(path);
  ASSERT_NE(item, nullptr) << kp::text::to_utf8(path);
  send(tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  RECT label{};
  std::memcpy(&label, &item, sizeof(item));
  // TRUE narrows the rectangle to the label, so the tap selects the folder and misses the expand
  // button.
  ASSERT_TRUE(send(tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  // The start of the label: a long name runs past the tree's edge.
  POINT p{label.left + 6, (label.top + label.bottom) / 2};
  const HWND t = tree();
  f_.run_on_device([&] { ClientToScreen(t, &p); });
  tap_at(p);
}

void BrowserDriver::open_folder(const std::u16string& path) {
  std::u16string at = u"\\";
  std::u16string rest = path.substr(1);
  while (!rest.empty()) {
    // Only a folder not yet looked into is tapped, as the button toggles and a second tap would
    // close an open one. For "\\Windows\\Fonts" this treats "\\" and then "\\Windows\\"; the last
    // folder is selected without being expanded.
    if (item_value(tree_item(at)) == kNotExpanded) tap_expand(at);
    const auto slash = rest.find(u'\\');
    at += rest.substr(0, slash) + u"\\";
    rest = slash == std::u16string::npos ? u"" : rest.substr(slash + 1);
  }
  tap_folder(at);
}

void BrowserDriver::choose(const std::u16string& folder, const std::u16string& file) {
  // The folder comes first because its selection decides which files the list offers to tap_file.
  open_folder(folder);
  tap_file(file);
  tap_bar(ID_FILE_OPEN_OK);
  ASSERT_EQ(browser(), nullptr) << "OK ends the browser";
}

// --- The list ---

std::vector<std::u16string> BrowserDriver::column(int subitem) {
  std::vector<std::u16string> texts;
  const HWND l = list();
  f_.outside([&] {
    auto control = f_.device().controls().control_as<kp::controls::ListViewControl>(l);
    if (!control) return;
    const auto& model = control->model();
    // Reads the model and not the screen, so rows scrolled out of view are included and a position
    // here is the item's index.
    for (int i = 0; i < model.count(); ++i) texts.emplace_back(model.text(i, subitem));
  });
  return texts;
}

void BrowserDriver::tap_file(const std::u16string& name) {
  const auto names = column(0);
  // Exact match, case included, unlike the folder names in tree_item().
  const auto it = std::find(names.begin(), names.end(), name);
  ASSERT_NE(it, names.end()) << kp::text::to_utf8(name) << " is listed";
  RECT r{};
  // LVM_GETITEMRECT takes the wanted part from left and then overwrites it with the result.
  r.left = LVIR_LABEL;
  const auto index = static_cast<WPARAM>(it - names.begin());
  // Scrolled to first, as the user would.
  send(list(), LVM_ENSUREVISIBLE, index, FALSE);
  ASSERT_TRUE(send(list(), LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
  POINT p = centre(r);
  const HWND l = list();
  f_.run_on_device([&] { ClientToScreen(l, &p); });
  tap_at(p);
}

void BrowserDriver::tap_header(int column) {
  HWND header = nullptr;
  const HWND l = list();
  f_.outside([&] {
    auto control = f_.device().controls().control_as<kp::controls::ListViewControl>(l);
    if (control) header = control->header();
  });
  ASSERT_NE(header, nullptr);
  RECT r{};
  ASSERT_TRUE(send(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)));
  POINT p = centre(r);
  // The header is a window of its own, so its rectangle is converted from its own client area and
  // not from the list's.
  f_.run_on_device([&] { ClientToScreen(header, &p); });
  tap_at(p);
}

COLORREF BrowserDriver::cell_colour(int row, int subitem) {
  RECT r{};
  // LVM_GETSUBITEMRECT reads the subitem from top and the wanted part from left before it fills
  // the rectangle.
  r.top = subitem;
  // The bounds of subitem 0 are the whole row's; its label is the cell.
  r.left = subitem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_TRUE(send(list(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
  // A corner of the cell, clear of its text.
  POINT p{r.right - 3, r.top + 2};
  const HWND l = list();
  f_.run_on_device([&] { ClientToScreen(l, &p); });
  return pixel(p.x, p.y);
}

// --- The command bar ---

std::optional<BrowserDriver::BarButton> BrowserDriver::bar_button(UINT command) {
  std::optional<BarButton> found;
  const HWND dialog = browser();
  f_.outside([&] {
    auto& bars = f_.device().basic_controls().menu_bars();
    for (const auto& b : bars.buttons(bars.find(dialog)))
      if (b.command == command) found = BarButton{b.rect, b.enabled, b.checked};
  });
  return found;
}

void BrowserDriver::tap_bar(UINT command) {
  const auto b = bar_button(command);
  ASSERT_TRUE(b) << "button " << command;
  // The button's rectangle is used as it stands, with no ClientToScreen, so menu bar rectangles
  // count as screen coordinates.
  tap_at(centre(b->rect));
}

}  // namespace ktest
