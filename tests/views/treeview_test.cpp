// Tree view windows: children on demand, expansion and selection with their
// notifications, walking the tree, item rectangles, keys and scrolling.
#include <gtest/gtest.h>

#include <map>

#include "base/text.h"
#include "views_fixture.h"

namespace {

constexpr int kTreeId = 1000;

// The folders of a small device: path -> subfolders, in the order found.
const std::map<std::u16string, std::vector<std::u16string>> kFolders = {
    {u"\\", {u"Windows", u"My Documents", u"Empty"}},
    {u"\\Windows\\", {u"Startup"}},
    {u"\\Windows\\Startup\\", {}},
    {u"\\My Documents\\", {}},
    {u"\\Empty\\", {}},
};

// A parent window that behaves like a file browser. make_tree() comes first; from then on
// on_tree_notify() answers the tree, reading folders from kFolders as they are opened. insert(),
// text_of(), data_of() and path_of() talk to the tree directly and belong inside run(),
// on_device() or a notification. children(), button_of(), the tap helpers, expanded() and
// selection() enter the program themselves and are called from the test body.
class TreeViewTest : public vtest::ViewsFixture {
 protected:
  // A folder tree like a file browser's: the root "\" asks for its children
  // when first expanded; item data -1 = not yet read, 1 = has subfolders,
  // 0 = has none.
  void make_tree(DWORD style = TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, RECT rect = {0, 0, 240, 150}) {
    // Set before run(), so that the first notifications of the new tree already find an answer.
    answer = [this](NMHDR* hdr) -> LRESULT { return on_tree_notify(hdr); };
    run([&] {
      tree = make(WC_TREEVIEWW, style, rect, kTreeId);
      root = insert(TVI_ROOT, u"\\");
    });
  }
  HTREEITEM insert(HTREEITEM parent, const std::u16string& text) {
    TVINSERTSTRUCTW in{};
    in.hParent = parent;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
    // The field is not const because the same structure is also used to read text back; insertion
    // only reads it.
    in.item.pszText = const_cast<LPWSTR>(text.c_str());
    // Instead of storing a child count, the tree asks the parent through TVN_GETDISPINFOW whenever
    // it needs to know, so the answer can change once the folder has been read.
    in.item.cChildren = I_CHILDRENCALLBACK;
    in.item.lParam = -1;
    return TreeView_InsertItem(tree, &in);
  }
  std::u16string text_of(HTREEITEM item) {
    WCHAR buf[64] = {};
    // The caller supplies the buffer and its size, so names are cut to fit 64 characters including
    // the terminator.
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = 64;
    TreeView_GetItem(tree, &it);
    return buf;
  }
  LPARAM data_of(HTREEITEM item) {
    TVITEMW it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = item;
    TreeView_GetItem(tree, &it);
    return it.lParam;
  }
  // Walks up through the parents, as the browser builds a folder's path.
  std::u16string path_of(HTREEITEM item) {
    std::u16string path;
    // For Startup the path grows from the right: "Startup\", then "Windows\Startup\". The root's
    // own text is skipped and the leading backslash added at the end gives "\Windows\Startup\",
    // the form of the keys in kFolders.
    for (HTREEITEM h = item; h; h = TreeView_GetParent(tree, h)) {
      const std::u16string t = text_of(h);
      if (t != u"\\") path = t + u"\\" + path;
    }
    return u"\\" + path;
  }
  LRESULT on_tree_notify(NMHDR* hdr) {
    // Notifications can arrive from other windows, and also before make() has returned and `tree`
    // is set; those get the neutral answer 0.
    if (hdr->hwndFrom != tree) return 0;
    if (hdr->code == TVN_GETDISPINFOW) {
      auto* di = reinterpret_cast<NMTVDISPINFOW*>(hdr);
      // Both -1 (unread) and 1 (has subfolders) give a button; only 0, known to be empty, gives
      // none.
      if (di->item.mask & TVIF_CHILDREN) di->item.cChildren = di->item.lParam != 0 ? 1 : 0;
      // Only items inserted with a callback text ask for it. The copy is bounded by the size the
      // tree passes in.
      if ((di->item.mask & TVIF_TEXT) && text_callback)
        kp::text::copy_to(di->item.pszText, static_cast<std::size_t>(di->item.cchTextMax), u"cb");
      return 0;
    }
    if (hdr->code == TVN_ITEMEXPANDINGW) {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      // Returning TRUE refuses the change. This comes before the folder is read, so a refused item
      // gets no children and keeps its -1.
      if (veto_expand) return TRUE;
      // Only the first expansion reads the folder. Collapsing, or expanding again once the data is
      // 0 or 1, must not insert the children a second time.
      if (nm->action == TVE_EXPAND && nm->itemNew.lParam == -1) {
        const auto it = kFolders.find(path_of(nm->itemNew.hItem));
        int n = 0;
        // A path that is not in the map is treated like an empty folder: n stays 0.
        if (it != kFolders.end())
          for (const auto& name : it->second) insert(nm->itemNew.hItem, name), ++n;
        TVITEMW set{};
        set.mask = TVIF_PARAM | TVIF_HANDLE;
        set.hItem = nm->itemNew.hItem;
        // Replacing the -1 records that the folder has been read. With 0 the next TVN_GETDISPINFOW
        // answers "no children" and the button disappears.
        set.lParam = n > 0 ? 1 : 0;
        TreeView_SetItem(tree, &set);
      }
      return 0;
    }
    if (hdr->code == TVN_SELCHANGINGW) return veto_select ? TRUE : 0;
    return 0;
  }
  std::vector<HTREEITEM> children(HTREEITEM parent) {
    std::vector<HTREEITEM> out;
    on_device([&] {
      // Follows the sibling chain from the first child, so the order is the display order and a
      // leaf gives an empty list.
      for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c)) out.push_back(c);
    });
    return out;
  }
  // Where the item's expand button is on the screen; nullopt without one.
  std::optional<POINT> button_of(HTREEITEM item) {
    std::optional<POINT> at;
    on_device([&] {
      RECT r{};
      // TRUE asks for the label's rectangle rather than the whole row. The call fails for an item
      // hidden in a collapsed branch, which leaves the result empty.
      if (!TreeView_GetItemRect(tree, item, &r, TRUE)) return;
      // The button is somewhere left of the label, so each pixel on the label's middle line is hit
      // tested until the tree reports this item's button. That avoids depending on indents or
      // button sizes.
      for (LONG x = 0; x < r.left; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, (r.top + r.bottom) / 2};
        if (TreeView_HitTest(tree, &hit) == item && (hit.flags & TVHT_ONITEMBUTTON)) {
          POINT p = hit.pt;
          // Hit testing uses client coordinates but taps need screen coordinates.
          ClientToScreen(tree, &p);
          at = p;
          return;
        }
      }
    });
    return at;
  }
  void tap_label(HTREEITEM item) {
    RECT r{};
    on_device([&] {
      ASSERT_TRUE(TreeView_GetItemRect(tree, item, &r, TRUE));
      // Turns the client rectangle into screen coordinates; the tap then goes to the middle of the
      // label, away from the button.
      MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
    });
    tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void tap_button(HTREEITEM item) {
    const auto at = button_of(item);
    ASSERT_TRUE(at.has_value());
    tap(at->x, at->y);
  }
  // The order of the tree's notifications without drawing, focus and display requests, whose
  // number depends on painting and would make exact comparisons fragile.
  std::vector<UINT> tree_codes() const {
    std::vector<UINT> out;
    for (const auto& n : notes)
      if (n.sender == tree && n.code != NM_CUSTOMDRAW && n.code != NM_SETFOCUS && n.code != NM_KILLFOCUS &&
          n.code != TVN_GETDISPINFOW)
        out.push_back(n.code);
    return out;
  }
  bool expanded(HTREEITEM item) {
    UINT state = 0;
    on_device([&] {
      TVITEMW it{};
      it.mask = TVIF_STATE | TVIF_HANDLE;
      it.hItem = item;
      // Only bits named in the mask are asked for, so the other state flags do not matter here.
      it.stateMask = TVIS_EXPANDED;
      TreeView_GetItem(tree, &it);
      state = it.state;
    });
    return (state & TVIS_EXPANDED) != 0;
  }
  HTREEITEM selection() {
    HTREEITEM s = nullptr;
    on_device([&] { s = TreeView_GetSelection(tree); });
    return s;
  }

  HWND tree = nullptr;
  HTREEITEM root = nullptr;
  // These switches are read when a notification arrives, so a test can change them between two
  // taps.
  bool veto_expand = false;
  bool veto_select = false;
  bool text_callback = false;
};

TEST_F(TreeViewTest, ChildrenOnDemand) {
  make_tree();
  ASSERT_NE(root, nullptr);
  // The item data is still -1, so the answer to the children request is 1.
  ASSERT_TRUE(button_of(root).has_value()) << "an unread folder shows an expand button";
  notes.clear();
  tap_button(root);
  // Asked whether it has children, then told it expands: the children are
  // inserted from the notification.
  EXPECT_EQ(tree_codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front().code, TVN_GETDISPINFOW);
  EXPECT_EQ(notes.front().tree_item, root);
  // For TVN_GETDISPINFOW the note's action holds the mask of what was asked for.
  EXPECT_TRUE(notes.front().action & TVIF_CHILDREN);
  for (const auto& n : notes_of(TVN_ITEMEXPANDINGW)) {
    EXPECT_EQ(n.action, TVE_EXPAND);
    EXPECT_EQ(n.tree_item, root);
  }
  EXPECT_TRUE(expanded(root));
  const auto kids = children(root);
  ASSERT_EQ(kids.size(), 3u);
  std::vector<std::u16string> names;
  on_device([&] {
    for (HTREEITEM k : kids) names.push_back(text_of(k));
    // The root had three subfolders, so its data went from -1 to 1.
    EXPECT_EQ(data_of(root), 1);
  });
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Windows", u"My Documents", u"Empty"}));

  // A folder without subfolders loses its button once it has been read.
  const HTREEITEM empty = kids[2];
  ASSERT_TRUE(button_of(empty).has_value());
  // "\Empty\" has an empty list in kFolders: nothing is inserted, the data becomes 0, and the next
  // look for a button finds none.
  tap_button(empty);
  EXPECT_TRUE(children(empty).empty());
  EXPECT_FALSE(button_of(empty).has_value());
  on_device([&] { EXPECT_EQ(data_of(empty), 0); });

  // Collapsing hides the children without forgetting them.
  notes.clear();
  tap_button(root);
  EXPECT_FALSE(expanded(root));
  const auto collapse = notes_of(TVN_ITEMEXPANDEDW);
  ASSERT_EQ(collapse.size(), 1u);
  EXPECT_EQ(collapse[0].action, TVE_COLLAPSE);
  EXPECT_EQ(children(root).size(), 3u);
  on_device([&] {
    RECT r{};
    EXPECT_FALSE(TreeView_GetItemRect(tree, kids[0], &r, FALSE)) << "not shown while collapsed";
  });
  // The data is 1 now, so the handler skips the reading step; a second read would leave six
  // children.
  tap_button(root);
  EXPECT_EQ(children(root).size(), 3u) << "read once only";
}

TEST_F(TreeViewTest, TheParentCanRefuseAnExpansion) {
  make_tree();
  veto_expand = true;
  // The tap finds the button because the item still claims children; the refusal only comes with
  // the notification.
  tap_button(root);
  EXPECT_FALSE(expanded(root));
  EXPECT_EQ(notes_of(TVN_ITEMEXPANDINGW).size(), 1u);
  EXPECT_TRUE(notes_of(TVN_ITEMEXPANDEDW).empty());
  // A program's first expansion asks the parent too, so it fails in the same way and returns
  // FALSE.
  on_device([&] { EXPECT_FALSE(TreeView_Expand(tree, root, TVE_EXPAND)); });
  EXPECT_FALSE(expanded(root));
}

TEST_F(TreeViewTest, WalkingTheTreeAndProgramExpansion) {
  make_tree();
  on_device([&] {
    EXPECT_TRUE(TreeView_Expand(tree, root, TVE_EXPAND));
    HTREEITEM windows = TreeView_GetChild(tree, root);
    // Each level has to be expanded before its children can be fetched, because they are inserted
    // while the expansion is being announced.
    EXPECT_TRUE(TreeView_Expand(tree, windows, TVE_EXPAND));
    HTREEITEM startup = TreeView_GetChild(tree, windows);
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(path_of(startup), u"\\Windows\\Startup\\");
    EXPECT_EQ(path_of(windows), u"\\Windows\\");
    EXPECT_EQ(path_of(root), u"\\");
    EXPECT_EQ(TreeView_GetParent(tree, root), nullptr);
    EXPECT_EQ(TreeView_GetRoot(tree), root);
    EXPECT_EQ(TreeView_GetNextSibling(tree, root), nullptr);
    EXPECT_EQ(text_of(TreeView_GetNextSibling(tree, windows)), u"My Documents");
    EXPECT_EQ(TreeView_GetPrevSibling(tree, windows), nullptr);
    // The root, its three folders and Startup; the other two folders have not been opened.
    EXPECT_EQ(TreeView_GetCount(tree), 5u);
    // Startup may have subfolders until it is read; then it has none, and
    // there is nothing left to expand.
    EXPECT_TRUE(TreeView_Expand(tree, startup, TVE_EXPAND));
    EXPECT_EQ(TreeView_GetChild(tree, startup), nullptr);
    // Collapsing succeeds after the empty expansion, but expanding again fails because the data is
    // now 0 and the tree is told there are no children.
    EXPECT_TRUE(TreeView_Expand(tree, startup, TVE_COLLAPSE));
    EXPECT_FALSE(TreeView_Expand(tree, startup, TVE_EXPAND));
    EXPECT_FALSE(TreeView_Expand(tree, reinterpret_cast<HTREEITEM>(0x1234), TVE_EXPAND)) << "no such item";
  });
  // Once expanded, the program's own expansions are silent.
  notes.clear();
  on_device([&] {
    EXPECT_TRUE(TreeView_Expand(tree, root, TVE_COLLAPSE));
    EXPECT_TRUE(TreeView_Expand(tree, root, TVE_EXPAND));
    // Asking for the state an item already has returns TRUE, so a caller cannot read the result as
    // "something changed".
    EXPECT_TRUE(TreeView_Expand(tree, root, TVE_EXPAND)) << "already expanded counts as done";
  });
  EXPECT_TRUE(notes_of(TVN_ITEMEXPANDINGW).empty());
  EXPECT_TRUE(expanded(root));
}

TEST_F(TreeViewTest, SelectingByTapNotifiesBeforeAndAfter) {
  make_tree();
  // Run by the program before notes.clear(), so the expansion's notifications do not mix with
  // those of the tap.
  on_device([&] { TreeView_Expand(tree, root, TVE_EXPAND); });
  const auto kids = children(root);
  ASSERT_EQ(kids.size(), 3u);
  notes.clear();
  tap_label(kids[1]);
  EXPECT_EQ(selection(), kids[1]);
  EXPECT_EQ(tree_codes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGINGW, TVN_SELCHANGEDW}))
      << "the click comes before the selection moves";
  const auto changed = notes_of(TVN_SELCHANGEDW);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].action, TVC_BYMOUSE);
  // Nothing was selected before, so the old item is null; the next tap reports kids[1] as the old
  // one.
  EXPECT_EQ(changed[0].tree_old, nullptr);
  EXPECT_EQ(changed[0].tree_item, kids[1]);

  notes.clear();
  tap_label(kids[0]);
  ASSERT_EQ(notes_of(TVN_SELCHANGEDW).size(), 1u);
  EXPECT_EQ(notes_of(TVN_SELCHANGEDW)[0].tree_old, kids[1]);

  // on_tree_notify() now answers TVN_SELCHANGINGW with TRUE, so the change stops before
  // TVN_SELCHANGEDW is sent.
  veto_select = true;
  notes.clear();
  tap_label(kids[2]);
  EXPECT_EQ(selection(), kids[0]) << "a refused change keeps the selection";
  EXPECT_TRUE(notes_of(TVN_SELCHANGEDW).empty());
  veto_select = false;

  notes.clear();
  // Selecting from the program notifies as well, but the cause is TVC_UNKNOWN instead of
  // TVC_BYMOUSE.
  on_device([&] { EXPECT_TRUE(TreeView_SelectItem(tree, kids[2])); });
  ASSERT_EQ(notes_of(TVN_SELCHANGEDW).size(), 1u);
  EXPECT_EQ(notes_of(TVN_SELCHANGEDW)[0].action, TVC_UNKNOWN);

  // Collapsing the branch of the selection moves it to the collapsed item.
  notes.clear();
  // The selection was on kids[2], which the collapse hides; the move is announced like any other
  // change.
  on_device([&] { TreeView_Expand(tree, root, TVE_COLLAPSE); });
  EXPECT_EQ(selection(), root);
  ASSERT_EQ(notes_of(TVN_SELCHANGEDW).size(), 1u);
  EXPECT_EQ(notes_of(TVN_SELCHANGEDW)[0].tree_item, root);
}

TEST_F(TreeViewTest, RedrawingOneItemPaintsOnlyItsRow) {
  make_tree();
  // Makes the parent supply "cb" for callback items. Every text request is noted, so the requests
  // show which rows were painted.
  text_callback = true;
  HTREEITEM a = nullptr, b = nullptr;
  on_device([&] {
    TVINSERTSTRUCTW in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = LPSTR_TEXTCALLBACKW;
    a = TreeView_InsertItem(tree, &in);
    b = TreeView_InsertItem(tree, &in);
    // Finishes the painting still pending from the insertions, so it cannot be mistaken for the
    // repaint under test.
    UpdateWindow(tree);
  });
  RECT text_rect{}, row_rect{};
  notes.clear();
  on_device([&] {
    ASSERT_TRUE(TreeView_GetItemRect(tree, b, &text_rect, TRUE));
    ASSERT_TRUE(TreeView_GetItemRect(tree, b, &row_rect, FALSE));
    // Measuring the label above may itself ask for the text, so the list is emptied again just
    // before the repaint.
    notes.clear();
    InvalidateRect(tree, &row_rect, TRUE);
    UpdateWindow(tree);
  });
  // The row starts left of the label, since it includes the space for indent and button.
  EXPECT_LT(row_rect.left, text_rect.left);
  EXPECT_EQ(text_rect.top, row_rect.top);
  std::vector<HTREEITEM> asked;
  for (const auto& n : notes_of(TVN_GETDISPINFOW))
    if (n.action & TVIF_TEXT) asked.push_back(n.tree_item);
  // Without this the loop below would pass even if nothing had been painted.
  ASSERT_FALSE(asked.empty());
  for (HTREEITEM h : asked) EXPECT_EQ(h, b) << "only the invalidated row is painted";
  WCHAR buf[8] = {};
  on_device([&] {
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = a;
    it.pszText = buf;
    it.cchTextMax = 8;
    TreeView_GetItem(tree, &it);
  });
  EXPECT_EQ(std::u16string(buf), u"cb") << "a callback text comes from the parent";
}

TEST_F(TreeViewTest, DeletingASubtreeTellsOfEachItemAndMovesTheSelection) {
  make_tree();
  on_device([&] {
    TreeView_Expand(tree, root, TVE_EXPAND);
    HTREEITEM windows = TreeView_GetChild(tree, root);
    TreeView_Expand(tree, windows, TVE_EXPAND);
    // Selects Startup, two levels down, so that deleting Windows takes the selection with it.
    TreeView_SelectItem(tree, TreeView_GetChild(tree, windows));
  });
  const auto kids = children(root);
  // The handles are collected before the deletion, because the notes can only be compared with
  // them afterwards.
  const HTREEITEM startup = children(kids[0]).at(0);
  notes.clear();
  on_device([&] { EXPECT_TRUE(TreeView_DeleteItem(tree, kids[0])); });
  const auto deleted = notes_of(TVN_DELETEITEMW);
  // Windows and Startup. TVN_DELETEITEMW carries the item in itemOld, which is why tree_old is
  // checked.
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted[0].tree_old, startup) << "children before their parent";
  EXPECT_EQ(deleted[1].tree_old, kids[0]);
  // Startup was selected, yet the selection goes to the sibling of the deleted item, My Documents.
  EXPECT_EQ(selection(), kids[1]) << "the selection goes to the next sibling";
  EXPECT_EQ(children(root).size(), 2u);
  on_device([&] {
    EXPECT_FALSE(TreeView_DeleteItem(tree, kids[0])) << "already gone";
    EXPECT_TRUE(TreeView_DeleteAllItems(tree));
    EXPECT_EQ(TreeView_GetCount(tree), 0u);
    EXPECT_EQ(TreeView_GetRoot(tree), nullptr);
  });
}

TEST_F(TreeViewTest, KeysMoveTheSelectionAndOpenBranches) {
  make_tree();
  on_device([&] {
    TreeView_SelectItem(tree, root);
    // Keys go to the window with the focus, so without this the tree would receive none.
    SetFocus(tree);
  });
  // Sends the key as device input and waits until the program has dealt with it, so the state can
  // be read straight after.
  auto press = [&](UINT vk) {
    outside([&] { wm().press_key(vk); });
    idle();
  };
  // Right opens the closed root and leaves the selection there, which the next key relies on.
  press(VK_RIGHT);
  EXPECT_TRUE(expanded(root));
  press(VK_DOWN);
  const auto kids = children(root);
  EXPECT_EQ(selection(), kids.at(0));
  press(VK_DOWN);
  EXPECT_EQ(selection(), kids.at(1));
  // kids[1] was never opened, so Left has nothing to close and moves up instead.
  press(VK_LEFT);
  EXPECT_EQ(selection(), root) << "left on a closed item goes to its parent";
  // The root is open, so here Left closes it rather than moving.
  press(VK_LEFT);
  EXPECT_FALSE(expanded(root));
}

TEST_F(TreeViewTest, ManyItemsScroll) {
  make_tree(TVS_HASBUTTONS | TVS_LINESATROOT, {0, 0, 240, 100});
  on_device([&] {
    for (int i = 0; i < 40; ++i) insert(TVI_ROOT, u"item");
  });
  // Counts the steps from the first item to the topmost visible one. Following siblings is enough
  // because all the items here are at the top level.
  auto first_visible = [&] {
    int row = -1;
    on_device([&] {
      HTREEITEM first = TreeView_GetNextItem(tree, nullptr, TVGN_FIRSTVISIBLE);
      row = 0;
      for (HTREEITEM h = TreeView_GetRoot(tree); h && h != first; h = TreeView_GetNextSibling(tree, h)) ++row;
    });
    return row;
  };
  EXPECT_EQ(first_visible(), 0);
  on_device([&] { SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0); });
  // One line down moves the view by exactly one item, so tapping the arrow below has to give 2.
  EXPECT_EQ(first_visible(), 1);
  // The scroll bar's down arrow, at the bottom right.
  tap(236, 96);
  EXPECT_EQ(first_visible(), 2);
  on_device([&] { SendMessageW(tree, WM_VSCROLL, SB_BOTTOM, 0); });
  const int last_top = first_visible();
  // There are 41 items, the root and 40 more. A top row beyond 30 means that at most ten of them
  // fit in the 100 pixel view.
  EXPECT_GT(last_top, 30);
  HTREEITEM last = nullptr;
  on_device([&] {
    // The walk leaves `last` at the end of the sibling chain.
    for (HTREEITEM h = TreeView_GetRoot(tree); h; h = TreeView_GetNextSibling(tree, h)) last = h;
    RECT r{};
    ASSERT_TRUE(TreeView_GetItemRect(tree, last, &r, FALSE));
    EXPECT_LE(r.bottom, 100) << "the last item shows whole";
  });
}

}  // namespace
