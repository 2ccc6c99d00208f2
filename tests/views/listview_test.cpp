// List view windows: items and columns through messages, sorting, the
// header, custom draw, selection by tap, scrolling and image lists.
#include <gtest/gtest.h>

#include "base/text.h"
#include "views_fixture.h"

namespace {

constexpr int kListId = 1001;
constexpr COLORREF kSortBlue = RGB(224, 224, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Holds the list under test and the helpers around it. `list` is null until make_report or a
// test's own make() call sets it, so that has to come before any helper that uses it. Helpers that
// query the list go through on_device themselves and can be called straight from a test body.
class ListViewTest : public vtest::ViewsFixture {
 protected:
  // A report list below a strip at the top, with the three columns of a
  // file list and the given names (item data: their position).
  void make_report(const std::vector<std::u16string>& names, DWORD style = LVS_SINGLESEL, RECT rect = {0, 40, 200, 240}) {
    run([&] {
      list = make(WC_LISTVIEWW, LVS_REPORT | style, rect, kListId);
      // The widths add up to 200, the width of the default rectangle.
      const struct {
        const char16_t* text;
        int fmt;
        int width;
      } columns[] = {{u"Name", LVCFMT_LEFT, 80}, {u"Size", LVCFMT_RIGHT, 60}, {u"Date", LVCFMT_LEFT, 60}};
      for (int c = 0; c < 3; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        // The structure is shared by setting and getting, so its text pointer is not const;
        // inserting only reads through it.
        col.pszText = const_cast<LPWSTR>(columns[c].text);
        col.fmt = columns[c].fmt;
        col.cx = columns[c].width;
        // Ties column c to subitem c, which the custom draw and subitem tests rely on.
        col.iSubItem = c;
        EXPECT_EQ(ListView_InsertColumn(list, c, &col), c);
      }
      insert(names);
    });
  }
  // Calls the list directly, without on_device, so the caller must already be inside run() or
  // on_device().
  void insert(const std::vector<std::u16string>& names) {
    for (const auto& name : names) {
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      // The current count as index appends the item. The same number becomes its data, which stays
      // with the item when a sort moves it and is what the comparison functions receive.
      it.iItem = ListView_GetItemCount(list);
      it.pszText = const_cast<LPWSTR>(name.c_str());
      it.lParam = it.iItem;
      const int at = ListView_InsertItem(list, &it);
      // Only subitem 1 gets a text; subitem 2 stays empty.
      ListView_SetItemText(list, at, 1, u"1K");
    }
  }
  std::vector<std::u16string> texts(int subitem = 0) {
    std::vector<std::u16string> out;
    on_device([&] {
      for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        // Holds 63 characters and the terminator; a longer text would come back cut.
        WCHAR buf[64] = {};
        ListView_GetItemText(list, i, subitem, buf, 64);
        out.emplace_back(buf);
      }
    });
    return out;
  }
  // An item's rectangle on the screen.
  RECT screen_rect(int index, int code = LVIR_BOUNDS) {
    RECT r{};
    on_device([&] {
      EXPECT_TRUE(ListView_GetItemRect(list, index, &r, code));
      // A null target window means screen coordinates. The rectangle is passed as its two corner
      // points, hence the count of 2.
      MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    });
    return r;
  }
  void tap_item(int index, int code = LVIR_LABEL) {
    const RECT r = screen_rect(index, code);
    tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  int selected() {
    // Differs from the -1 that stands for no selection, so a query that never ran cannot pass for
    // an empty selection.
    int s = -2;
    on_device([&] { s = ListView_GetNextItem(list, -1, LVNI_SELECTED); });
    return s;
  }
  void repaint() {
    on_device([&] {
      InvalidateRect(list, nullptr, TRUE);
      // Paints at once instead of waiting for the message loop, so the draw notifications are
      // recorded by the time this returns.
      UpdateWindow(list);
    });
  }
  // Takes screen coordinates, so client rectangles must be mapped first. The result is a COLORREF
  // and compares directly with RGB() values.
  COLORREF pixel(int x, int y) { return kp::gdi::colorref_from_pixel(wm().pixel(x, y)); }

  HWND list = nullptr;
};

int all_equal(LPARAM, LPARAM, LPARAM) { return 0; }
int by_data_descending(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }
int by_user_order(LPARAM a, LPARAM b, LPARAM user) {
  // `user` is a text; items compare by where their data's letter is in it.
  const auto* order = reinterpret_cast<const char16_t*>(user);
  // Data 0 stands for 'a', 1 for 'b' and so on. With "cadb" the ranks are c 0, a 1, d 2, b 3, so
  // the item with data 2 comes first. The letter of every item compared has to occur in the text.
  auto rank = [&](LPARAM p) { return std::u16string_view(order).find(static_cast<char16_t>(u'a' + p)); };
  return static_cast<int>(rank(a)) - static_cast<int>(rank(b));
}

TEST_F(ListViewTest, SortingWithComparisonsThatCallItemsEqualKeepsTheOrderFound) {
  // The names are in no alphabetical order, so a list that fell back to sorting by text would show
  // up here.
  const std::vector<std::u16string> names{u"readme.txt", u"Calc.exe", u"app.exe", u"b.dat", u"a.dat"};
  make_report(names);
  on_device([&] { EXPECT_TRUE(ListView_SortItems(list, &all_equal, 0)); });
  EXPECT_EQ(texts(), names);
  EXPECT_EQ(texts(1), std::vector<std::u16string>(5, u"1K")) << "subitems travel with their items";
}

TEST_F(ListViewTest, SortingByARealComparison) {
  make_report({u"a", u"b", u"c", u"d"});
  struct Case {
    PFNLVCOMPARE compare;
    const char16_t* user;
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {&by_data_descending, nullptr, {u"d", u"c", u"b", u"a"}},
      {&by_user_order, u"cadb", {u"c", u"a", u"d", u"b"}},
  };
  // The second sort starts from the result of the first. That does not matter, as the comparisons
  // look at the item data and not at the positions.
  for (const auto& c : cases) {
    on_device([&] { EXPECT_TRUE(ListView_SortItems(list, c.compare, reinterpret_cast<LPARAM>(c.user))); });
    EXPECT_EQ(texts(), c.expected);
  }
  bool refused = true;
  on_device([&] { refused = !ListView_SortItems(list, nullptr, 0); });
  EXPECT_TRUE(refused) << "no comparison, no sort";
}

TEST_F(ListViewTest, HeaderTapsNotifyTheColumn) {
  make_report({u"a", u"b"});
  // Column 1 comes up again after column 2, so coming back to a column must notify as well.
  // Clearing the notes makes the counts below those of a single tap.
  for (int column : {1, 2, 1}) {
    notes.clear();
    RECT r{};
    on_device([&] {
      HWND header = ListView_GetHeader(list);
      ASSERT_NE(header, nullptr);
      ASSERT_TRUE(Header_GetItemRect(header, column, &r));
      // Header item rectangles are relative to the header window, not to the list, so the mapping
      // starts from the header.
      MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
    });
    tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const auto clicks = notes_of(HDN_ITEMCLICKW);
    ASSERT_EQ(clicks.size(), 1u) << "column " << column;
    EXPECT_EQ(clicks[0].item, column);
    // One tap is told twice: as a click on the header item, and as a column click that carries the
    // list's own id.
    const auto columns = notes_of(LVN_COLUMNCLICK);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].subitem, column);
    EXPECT_EQ(columns[0].from, static_cast<UINT_PTR>(kListId));
    EXPECT_EQ(selected(), -1) << "a header tap selects no item";
  }
}

TEST_F(ListViewTest, CustomDrawAsksForWhatTheParentWants) {
  struct Stage {
    DWORD stage;
    int item;
    int subitem;
    // Lets whole vectors of stages be compared at once, so a missing, extra or misplaced
    // notification fails the test.
    bool operator==(const Stage&) const = default;
  };
  struct Case {
    const char* name;
    LRESULT at_prepaint;
    LRESULT at_item;
    std::vector<Stage> expected;
  };
  constexpr DWORD kSub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  // The answer at each stage decides what is sent next. With two items and three columns, asking
  // for subitems gives 1 + 2 * (1 + 3) = 9 notifications. The post-paint flag works per level:
  // given at CDDS_PREPAINT it brings the closing CDDS_POSTPAINT, given at an item it brings that
  // item's CDDS_ITEMPOSTPAINT.
  const Case cases[] = {
      {"nothing more", CDRF_DODEFAULT, CDRF_DODEFAULT, {{CDDS_PREPAINT, 0, 0}}},
      {"items", CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT,
       {{CDDS_PREPAINT, 0, 0}, {CDDS_ITEMPREPAINT, 0, 0}, {CDDS_ITEMPREPAINT, 1, 0}}},
      {"subitems",
       CDRF_NOTIFYITEMDRAW,
       CDRF_NOTIFYSUBITEMDRAW,
       {{CDDS_PREPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 0, 0},
        {kSub, 0, 0},
        {kSub, 0, 1},
        {kSub, 0, 2},
        {CDDS_ITEMPREPAINT, 1, 0},
        {kSub, 1, 0},
        {kSub, 1, 1},
        {kSub, 1, 2}}},
      {"post paint", CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT, CDRF_NOTIFYPOSTPAINT,
       {{CDDS_PREPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 0, 0},
        {CDDS_ITEMPOSTPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 1, 0},
        {CDDS_ITEMPOSTPAINT, 1, 0},
        {CDDS_POSTPAINT, 0, 0}}},
  };
  make_report({u"first", u"second"});
  for (const auto& c : cases) {
    // Has to be in place before the repaint, since the first answer already decides whether items
    // are announced at all.
    answer = [&](NMHDR* hdr) -> LRESULT {
      if (hdr->code != NM_CUSTOMDRAW) return 0;
      const auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return c.at_prepaint;
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return c.at_item;
      return CDRF_DODEFAULT;
    };
    notes.clear();
    repaint();
    std::vector<Stage> got;
    // The subitem is only compared where the stage has the CDDS_SUBITEM flag; elsewhere it is set
    // to 0 to match the tables above.
    for (const auto& n : notes_of(NM_CUSTOMDRAW)) got.push_back({n.stage, n.item, n.stage & CDDS_SUBITEM ? n.subitem : 0});
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST_F(ListViewTest, CustomDrawColoursPaintTheCells) {
  make_report({u"first", u"second"});
  // The sort column (Size) gets the light blue background, the others white.
  answer = [&](NMHDR* hdr) -> LRESULT {
    if (hdr->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // The parent writes its colours into the structure it was handed, and the list paints the
        // cell with them afterwards. Subitem 1 gets kSortBlue and the others RGB(255, 200, 200),
        // which can be told from the list's white background.
        cd->clrTextBk = cd->iSubItem == 1 ? kSortBlue : RGB(255, 200, 200);
        if (cd->iSubItem == 0) cd->clrText = RGB(255, 0, 0);
        return CDRF_NEWFONT;
      default: return CDRF_DODEFAULT;
    }
  };
  repaint();
  RECT size_cell{};
  RECT name_cell{};
  on_device([&] {
    // Both cells are in the second row: size_cell is subitem 1 and name_cell is subitem 2, so each
    // of the two backgrounds is sampled once.
    ListView_GetSubItemRect(list, 1, 1, LVIR_BOUNDS, &size_cell);
    ListView_GetSubItemRect(list, 1, 2, LVIR_BOUNDS, &name_cell);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&size_cell), 2);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&name_cell), 2);
  });
  RECT first_cell{};
  on_device([&] {
    ListView_GetItemRect(list, 0, &first_cell, LVIR_LABEL);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&first_cell), 2);
  });
  // Counts clearly red pixels instead of one exact colour, as the edges of letters may be blended
  // with the background. The cell's background has green and blue at 200, well above the limit of
  // 90, so it is not counted.
  int red = 0;
  for (LONG y = first_cell.top; y < first_cell.bottom; ++y)
    for (LONG x = first_cell.left; x < first_cell.right; ++x)
      if (GetRValue(pixel(x, y)) > 240 && GetGValue(pixel(x, y)) < 90 && GetBValue(pixel(x, y)) < 90) ++red;
  EXPECT_GT(red, 5) << "the name is written in the colour the parent chose";
  // Sampled close to the top left corner, away from the right-aligned "1K".
  EXPECT_EQ(pixel(size_cell.left + 2, size_cell.top + 1), kSortBlue);
  EXPECT_EQ(pixel(name_cell.left + 2, name_cell.top + 1), RGB(255, 200, 200));
  // Below the items the list keeps its own background.
  EXPECT_EQ(pixel(size_cell.left + 2, size_cell.bottom + 30), kWhite);
}

TEST_F(ListViewTest, NoPaintingWhileRedrawIsOff) {
  make_report({u"a"});
  answer = [](NMHDR*) -> LRESULT { return CDRF_DODEFAULT; };
  on_device([&] { SendMessageW(list, WM_SETREDRAW, FALSE, 0); });
  notes.clear();
  on_device([&] {
    // Both the insertions and the explicit update would normally lead to painting; with redraw off
    // neither may.
    insert({u"b", u"c"});
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  });
  // Gives a paint that was only postponed the chance to arrive before the check for none.
  idle();
  EXPECT_TRUE(notes_of(NM_CUSTOMDRAW).empty());
  // The test invalidates nothing after this, so the repaint has to come from turning redraw back
  // on.
  on_device([&] { SendMessageW(list, WM_SETREDRAW, TRUE, 0); });
  idle();
  EXPECT_FALSE(notes_of(NM_CUSTOMDRAW).empty()) << "painted once redrawing is back on";
}

TEST_F(ListViewTest, ATapSelectsTheItemAndThenTellsOfTheClick) {
  make_report({u"a", u"b", u"c"});
  tap_item(2);
  EXPECT_EQ(selected(), 2);
  std::vector<UINT> order;
  // Keeps the order of the three codes of interest and skips others, such as the draw
  // notifications that a selection change can cause.
  for (UINT c : codes())
    if (c == LVN_ITEMCHANGING || c == LVN_ITEMCHANGED || c == NM_CLICK) order.push_back(c);
  EXPECT_EQ(order, (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
  const auto changed = notes_of(LVN_ITEMCHANGED);
  // Nothing was selected before, so there is only one change, and it carries selection and focus
  // together.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].item, 2);
  EXPECT_EQ(changed[0].new_state, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(notes_of(NM_CLICK).back().item, 2);

  notes.clear();
  tap_item(0);
  EXPECT_EQ(selected(), 0);
  const auto moved = notes_of(LVN_ITEMCHANGED);
  // The item that loses the selection is reported first here, unlike the result of
  // ListViewModel::plan_state, which starts with the asked-for item.
  ASSERT_EQ(moved.size(), 2u) << "the old item loses the selection, then the new one gets it";
  EXPECT_EQ(moved[0].item, 2);
  EXPECT_EQ(moved[0].new_state & LVIS_SELECTED, 0u);
  EXPECT_EQ(moved[1].item, 0);
  int count = 0;
  on_device([&] { count = ListView_GetSelectedCount(list); });
  EXPECT_EQ(count, 1);

  // A tap below the items: nothing selected, and the click says so.
  notes.clear();
  // Item 2 is the last row, so a point 40 pixels below it is still inside the 200 pixel high list
  // but on no item.
  const RECT last = screen_rect(2);
  tap(last.left + 10, last.bottom + 40);
  EXPECT_EQ(selected(), -1);
  ASSERT_FALSE(notes_of(NM_CLICK).empty());
  EXPECT_EQ(notes_of(NM_CLICK).back().item, -1);
}

TEST_F(ListViewTest, AVetoedChangeLeavesTheSelection) {
  make_report({u"a", u"b"});
  // TRUE in answer to LVN_ITEMCHANGING refuses the change, so no LVN_ITEMCHANGED may follow it.
  answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING ? TRUE : 0; };
  tap_item(1);
  EXPECT_EQ(selected(), -1);
  EXPECT_TRUE(notes_of(LVN_ITEMCHANGED).empty());
  EXPECT_EQ(notes_of(NM_CLICK).size(), 1u) << "the click is still reported";
}

TEST_F(ListViewTest, DoubleTapTellsOfTheDoubleClick) {
  make_report({u"a", u"b"});
  tap_item(1);
  tap_item(1);
  // The second tap is reported as NM_DBLCLK in place of another NM_CLICK, so there is one of each.
  EXPECT_EQ(notes_of(NM_CLICK).size(), 1u);
  ASSERT_EQ(notes_of(NM_DBLCLK).size(), 1u);
  EXPECT_EQ(notes_of(NM_DBLCLK)[0].item, 1);
}

TEST_F(ListViewTest, IconViewSelectsByTapOnTheIcon) {
  run([&] {
    list = make(WC_LISTVIEWW, LVS_ICON | LVS_SINGLESEL | LVS_AUTOARRANGE, {0, 0, 240, 260}, kListId);
    HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR | ILC_MASK, 10, 10);
    // These values have alpha on top and then red, green and blue, so the first one is opaque red
    // and reads back below as RGB(255, 0, 0).
    for (std::uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u}) {
      HICON icon = vtest::solid_icon(gdi(), 32, colour);
      ImageList_AddIcon(images, icon);
      // The image list keeps its own copy of the picture, so the icon can go right after it is
      // added.
      DestroyIcon(icon);
    }
    // The style lacks LVS_SHAREIMAGELISTS, so the list takes over the image list and the test does
    // not destroy it.
    ListView_SetImageList(list, images, LVSIL_NORMAL);
    const char16_t* names[] = {u"Owner(0,1)", u"Clock(1,1)", u"Power(2,1)", u"Network(3,1)"};
    for (int i = 0; i < 4; ++i) {
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_IMAGE;
      it.iItem = i;
      it.iImage = i;
      it.pszText = const_cast<LPWSTR>(names[i]);
      ListView_InsertItem(list, &it);
    }
  });
  const RECT icon0 = screen_rect(0, LVIR_ICON), icon3 = screen_rect(3, LVIR_ICON);
  EXPECT_GT(icon3.top, icon0.top) << "three cells to a row on this screen, the fourth below";
  EXPECT_EQ(pixel((icon0.left + icon0.right) / 2, (icon0.top + icon0.bottom) / 2), RGB(255, 0, 0));
  tap_item(3, LVIR_ICON);
  EXPECT_EQ(selected(), 3);
  WCHAR text[32] = {};
  // Fetched beforehand, because selected() uses on_device itself and would otherwise be nested in
  // the call below.
  const int chosen = selected();
  on_device([&] { ListView_GetItemText(list, chosen, 0, text, 32); });
  EXPECT_EQ(std::u16string(text), u"Network(3,1)");
}

TEST_F(ListViewTest, ItemsSubitemsAndTheirNotifications) {
  make_report({u"one", u"two", u"three"});
  // Forgets the three insertions of make_report, so the LVN_INSERTITEM count below covers this
  // test's own calls only.
  notes.clear();
  on_device([&] {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    it.iItem = 99;  // past the end: goes last
    it.pszText = const_cast<LPWSTR>(u"four");
    it.lParam = 44;
    // The mask names the state bits that are meant and the state gives their values, so the item
    // arrives selected.
    it.state = it.stateMask = LVIS_SELECTED;
    EXPECT_EQ(ListView_InsertItem(list, &it), 3);
    it.iSubItem = 1;
    // The refused insertion must not notify either, which is why a single LVN_INSERTITEM is
    // expected further down.
    EXPECT_EQ(ListView_InsertItem(list, &it), -1) << "items are inserted through subitem 0";
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 3);

    LVITEMW get{};
    WCHAR buf[8] = {};
    get.mask = LVIF_TEXT | LVIF_PARAM;
    get.iItem = 3;
    get.pszText = buf;
    // The limit counts the terminator, so 3 leaves room for two characters of "four", even though
    // the buffer itself is larger.
    get.cchTextMax = 3;
    EXPECT_TRUE(ListView_GetItem(list, &get));
    EXPECT_EQ(std::u16string(buf), u"fo") << "cut to the buffer";
    EXPECT_EQ(get.lParam, 44);
    get.iItem = 4;
    EXPECT_FALSE(ListView_GetItem(list, &get));

    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = 44;
    EXPECT_EQ(ListView_FindItem(list, -1, &find), 3);
    find.flags = LVFI_STRING;
    // The search ignores case, so this finds "two" at index 1.
    find.psz = u"TWO";
    EXPECT_EQ(ListView_FindItem(list, -1, &find), 1);

    EXPECT_TRUE(ListView_DeleteItem(list, 1));
    EXPECT_FALSE(ListView_DeleteItem(list, 7));
    // "four" was at index 3, and deleting item 1 shifts it to 2 with its selection intact.
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 2) << "the selected item moved up";
  });
  EXPECT_EQ(notes_of(LVN_INSERTITEM).size(), 1u);
  ASSERT_EQ(notes_of(LVN_DELETEITEM).size(), 1u);
  EXPECT_EQ(notes_of(LVN_DELETEITEM)[0].item, 1);
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"one", u"three", u"four"}));

  notes.clear();
  on_device([&] { EXPECT_TRUE(ListView_DeleteAllItems(list)); });
  EXPECT_EQ(notes_of(LVN_DELETEALLITEMS).size(), 1u);
  EXPECT_EQ(notes_of(LVN_DELETEITEM).size(), 3u) << "each item told, as the parent did not decline";
  EXPECT_TRUE(texts().empty());
}

TEST_F(ListViewTest, TextsFromTheParent) {
  make_report({});
  answer = [](NMHDR* hdr) -> LRESULT {
    if (hdr->code == LVN_GETDISPINFOW) {
      auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
      // Builds "item <index>/<subitem>" from single digits, which works for the numbers 0 to 9.
      const std::u16string t = u"item " + std::u16string(1, static_cast<char16_t>(u'0' + di->item.iItem)) + u"/" +
                               std::u16string(1, static_cast<char16_t>(u'0' + di->item.iSubItem));
      // The list supplies the buffer, so its capacity is passed along with it.
      kp::text::copy_to(di->item.pszText, static_cast<std::size_t>(di->item.cchTextMax), t);
    }
    return 0;
  };
  on_device([&] {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    // This value is a marker, not a text: it makes the list ask the parent with LVN_GETDISPINFO
    // when the text is needed. Subitem 2 gets the same marker, while subitem 1 is left unset and
    // so reads as empty.
    it.pszText = LPSTR_TEXTCALLBACKW;
    ListView_InsertItem(list, &it);
    ListView_SetItemText(list, 0, 2, LPSTR_TEXTCALLBACKW);
  });
  EXPECT_EQ(texts(0), std::vector<std::u16string>{u"item 0/0"});
  EXPECT_EQ(texts(2), std::vector<std::u16string>{u"item 0/2"});
  EXPECT_EQ(texts(1), std::vector<std::u16string>{u""}) << "a stored text is not asked for";
  EXPECT_FALSE(notes_of(LVN_GETDISPINFOW).empty());
}

TEST_F(ListViewTest, ItemsThatDoNotFitScroll) {
  std::vector<std::u16string> names;
  // The letters run past 'Z' into punctuation after 26 items; the names only need to differ.
  for (int i = 0; i < 30; ++i) names.push_back(u"file" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  make_report(names, LVS_SINGLESEL, {0, 40, 200, 160});
  auto top = [&] {
    int t = -1;
    on_device([&] { t = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); });
    return t;
  };
  EXPECT_EQ(top(), 0);
  RECT lr{};
  on_device([&] { GetWindowRect(list, &lr); });
  // Used as both the width of the scroll bar and the height of its arrows. With the list's right
  // edge at 200, the x used below is 200 - 6 - 1 = 193, the middle of the bar's pixels 187 to 199.
  const int bar = 13;
  // The down arrow at the bottom of the bar moves one line.
  tap(lr.right - bar / 2 - 1, lr.bottom - 3);
  EXPECT_EQ(top(), 1);
  tap(lr.right - bar / 2 - 1, lr.bottom - 3);
  EXPECT_EQ(top(), 2);
  // Dragging the thumb to the very bottom shows the last items.
  int rows = 0;
  on_device([&] { rows = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)); });
  ASSERT_GT(rows, 0);
  // The bar runs from below the header; the thumb is the first
  // face-coloured pixel below the up arrow (the track is lighter).
  RECT header{};
  on_device([&] { Header_GetItemRect(ListView_GetHeader(list), 0, &header); });
  // Skips the header and the up arrow, so the search for the thumb starts on the track.
  const int track_top = lr.top + (header.bottom - header.top) + bar;
  int thumb_y = 0;
  // Stops at the first match, as thumb_y is then no longer 0. The 2 extra pixels move the grab
  // point off the thumb's edge.
  for (int y = track_top; y < lr.bottom - bar && !thumb_y; ++y)
    if (pixel(lr.right - bar / 2 - 1, y) == RGB(192, 192, 192)) thumb_y = y + 2;
  ASSERT_GT(thumb_y, 0);
  tap_down(lr.right - bar / 2 - 1, thumb_y);
  // Goes well past the bottom of the list, so the position has to be held at the end of the range.
  drag(lr.right - bar / 2 - 1, lr.bottom + 100);
  tap_up(lr.right - bar / 2 - 1, lr.bottom + 100);
  // With 6 full rows, for example, the top item would be 24, or 25 if the partly visible row at
  // the bottom is left out of account.
  EXPECT_GE(top(), 30 - rows);
  EXPECT_LE(top(), 30 - rows + 1);
  on_device([&] { SendMessageW(list, WM_VSCROLL, SB_TOP, 0); });
  EXPECT_EQ(top(), 0);
  // FALSE means a partly visible row is not enough; item 29 must be scrolled fully into view.
  on_device([&] { ListView_EnsureVisible(list, 29, FALSE); });
  EXPECT_GE(top(), 30 - rows);
  tap_item(29);
  EXPECT_EQ(selected(), 29) << "taps land on the scrolled rows";
}

TEST_F(ListViewTest, HeaderItemImagesOnTheRightOfTheText) {
  make_report({u"a"});
  HWND header = nullptr;
  on_device([&] {
    header = ListView_GetHeader(list);
    HIMAGELIST arrows = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 3, 1);
    // Three different colours, so drawing the wrong image shows. Index 1, the red one, is used
    // below.
    for (std::uint32_t c : {0xFF000000u, 0xFFFF0000u, 0xFF0000FFu}) {
      HICON icon = vtest::solid_icon(gdi(), 16, c);
      ImageList_AddIcon(arrows, icon);
      DestroyIcon(icon);
    }
    Header_SetImageList(header, arrows);
    HDITEMW h{};
    // The mask leaves out the text, so "Size" stays in place and the image has to be drawn beside
    // it.
    h.mask = HDI_FORMAT | HDI_IMAGE;
    h.fmt = HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    h.iImage = 1;
    EXPECT_TRUE(Header_SetItem(header, 1, &h));
    // Paints the header now, before its pixels are read.
    UpdateWindow(header);
  });
  RECT r{};
  on_device([&] {
    Header_GetItemRect(header, 1, &r);
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
  });
  int red_left = -1, red_right = -1;
  const int y = (r.top + r.bottom) / 2;
  // Scans one row through the middle of the header item and keeps the first and last red pixel.
  // Their distance plus one must be the full image width of 16.
  for (int x = r.left; x < r.right; ++x)
    if (pixel(x, y) == RGB(255, 0, 0)) {
      if (red_left < 0) red_left = x;
      red_right = x;
    }
  ASSERT_GE(red_left, 0) << "image 1 is drawn";
  EXPECT_EQ(red_right - red_left + 1, 16);
  EXPECT_GT(red_left, r.left + 20) << "after the text, not before it";
  EXPECT_FALSE(notes_of(HDN_ITEMCHANGEDW).empty()) << "the parent hears of its list's header";
  // Without HDF_IMAGE the same item shows no image.
  on_device([&] {
    HDITEMW h{};
    // Only the format changes: the stored image index is not touched, so it is the missing
    // HDF_IMAGE flag that has to hide the image.
    h.mask = HDI_FORMAT;
    h.fmt = HDF_STRING | HDF_RIGHT;
    Header_SetItem(header, 1, &h);
    UpdateWindow(header);
  });
  // 8 pixels in is the middle of where the image was.
  EXPECT_NE(pixel(red_left + 8, y), RGB(255, 0, 0));
}

TEST_F(ListViewTest, ImageListsGoWithTheListUnlessShared) {
  for (DWORD share : {0u, static_cast<DWORD>(LVS_SHAREIMAGELISTS)}) {
    HIMAGELIST images = nullptr;
    bool alive_after = false;
    // The framework has already run SetUp for this test, so each pass first takes that down and
    // then starts afresh. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    make_report({u"a"}, LVS_SINGLESEL | share);
    on_device([&] {
      images = ImageList_Create(16, 16, ILC_COLOR | ILC_MASK, 1, 1);
      ListView_SetImageList(list, images, LVSIL_SMALL);
      EXPECT_EQ(ListView_GetImageList(list, LVSIL_SMALL), images);
      DestroyWindow(list);
      int cx = 0, cy = 0;
      // Serves as a probe for whether the image list still exists, since asking a destroyed one
      // for its size fails.
      alive_after = ImageList_GetIconSize(images, &cx, &cy) != FALSE;
    });
    EXPECT_EQ(alive_after, share != 0) << "share " << share;
  }
}

TEST_F(ListViewTest, DraggingAHeaderDividerWidensTheColumn) {
  make_report({u"a"});
  RECT r{};
  on_device([&] {
    HWND header = ListView_GetHeader(list);
    Header_GetItemRect(header, 0, &r);
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&r), 2);
  });
  const int y = (r.top + r.bottom) / 2;
  // The last pixel of column 0, which counts as the divider and not as the header item's face.
  tap_down(r.right - 1, y);
  drag(r.right + 20, y);
  tap_up(r.right + 20, y);
  int width = 0;
  on_device([&] { width = ListView_GetColumnWidth(list, 0); });
  // The pointer moved from right - 1 to right + 20, which is 21 pixels, so the column ends up 101
  // wide.
  EXPECT_EQ(width, 80 + 21);
  EXPECT_FALSE(notes_of(HDN_ITEMCHANGEDW).empty());
  EXPECT_TRUE(notes_of(HDN_ITEMCLICKW).empty()) << "a drag on the divider is no click";
  RECT cell{};
  on_device([&] { ListView_GetSubItemRect(list, 0, 1, LVIR_BOUNDS, &cell); });
  // In the list's client coordinates, where column 1 starts at the width of column 0.
  EXPECT_EQ(cell.left, 101) << "the next column moved along";
}

TEST_F(ListViewTest, KeysMoveTheSelection) {
  make_report({u"a", u"b", u"c"});
  // Gives the keys an item to start from. The selection then goes 0, 1, 2, stays at 2, and returns
  // to 1.
  tap_item(0);
  auto press = [&](UINT vk) {
    outside([&] { wm().press_key(vk); });
    idle();
  };
  press(VK_DOWN);
  EXPECT_EQ(selected(), 1);
  press(VK_END);
  EXPECT_EQ(selected(), 2);
  press(VK_DOWN);
  EXPECT_EQ(selected(), 2) << "stays on the last";
  press(VK_UP);
  EXPECT_EQ(selected(), 1);
  notes.clear();
  press(VK_RETURN);
  EXPECT_EQ(notes_of(NM_RETURN).size(), 1u);
}

TEST_F(ListViewTest, ExtendedStylesAndColumns) {
  make_report({u"a"});
  on_device([&] {
    // The call returns the previous extended style, which is 0 for a new list.
    EXPECT_EQ(ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT), 0u);
    EXPECT_EQ(ListView_GetExtendedListViewStyle(list), static_cast<DWORD>(LVS_EX_FULLROWSELECT));
    LVCOLUMNW col{};
    WCHAR buf[16] = {};
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    // The caller provides the buffer and its size, and the column's title is copied into it.
    col.pszText = buf;
    col.cchTextMax = 16;
    EXPECT_TRUE(ListView_GetColumn(list, 1, &col));
    EXPECT_EQ(std::u16string(buf), u"Size");
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(col.cx, 60);
    EXPECT_TRUE(ListView_SetColumnWidth(list, 1, 90));
    EXPECT_EQ(ListView_GetColumnWidth(list, 1), 90);
    HDITEMW h{};
    h.mask = HDI_WIDTH;
    // Reads the width back from the header window itself, as the columns must stay the same in
    // both.
    EXPECT_TRUE(Header_GetItem(ListView_GetHeader(list), 1, &h));
    EXPECT_EQ(h.cxy, 90) << "the header follows the column";
    EXPECT_FALSE(ListView_GetColumn(list, 5, &col));
  });
}

}  // namespace
