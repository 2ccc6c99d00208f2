// The framework's list, tree and image list classes over the controls, used
// the way a settings list and a file browser use them.
#include <gtest/gtest.h>

#include "framework/views/c_image_list.h"
#include "framework/views/c_list_ctrl.h"
#include "framework/views/c_tree_ctrl.h"
#include "views_fixture.h"

namespace {

// Drives the framework's list, tree, header and image list wrappers over real controls made inside
// host. Each test does its work in the body given to run, where the wrappers are locals, and
// copies results out for checks made after they are gone. Much of this turns on ownership: a
// wrapper that must not take its image list with it is detached before it goes out of scope.
class FrameworkViewsTest : public vtest::ViewsFixture {};

// A negative result puts a first, so larger item data comes earlier. The difference is narrowed to
// int, which is fine for the small values used here.
int by_data_descending(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }

TEST_F(FrameworkViewsTest, AnIconListGetsAnImageListWhenItHasNone) {
  int images = -1;
  // A pointer that is not null, so the null expected later has to come from GetImageList.
  CImageList* before = reinterpret_cast<CImageList*>(1);
  std::u16string chosen;
  run([&] {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_ICON | LVS_SINGLESEL | LVS_AUTOARRANGE, {0, 0, 240, 200}, host, 1000));
    before = list.GetImageList(LVSIL_NORMAL);
    CImageList made;
    ASSERT_TRUE(made.Create(32, 32, ILC_COLOR | ILC_MASK, 10, 10));
    // SetImageList returns the list that was set before, and here there was none.
    EXPECT_EQ(list.SetImageList(&made, LVSIL_NORMAL), nullptr);
    CImageList* now = list.GetImageList(LVSIL_NORMAL);
    ASSERT_NE(now, nullptr);
    HICON icon = vtest::solid_icon(gdi(), 32, 0xFF00FF00u);
    // An index of -1 adds a new image and returns its index. The image list keeps its own copy, so
    // the icon can be destroyed at once.
    const int index = now->Replace(-1, icon);
    DestroyIcon(icon);
    EXPECT_EQ(list.InsertItem(0, u"Owner(0,1)", index), 0);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // Starting from -1 makes the search include item 0.
    chosen = list.GetItemText(list.GetNextItem(-1, LVNI_SELECTED), 0);
    images = now->GetImageCount();
    // The list owns its image list now.
    made.Detach();
  });
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(images, 1);
  EXPECT_EQ(chosen, u"Owner(0,1)");
}

TEST_F(FrameworkViewsTest, AFileListSortsAndShowsHeaderImages) {
  std::vector<std::u16string> order;
  DWORD_PTR data = 0;
  BOOL header_set = FALSE;
  bool system_kept = false;
  run([&] {
    CListCtrl list;
    // LVS_SHAREIMAGELISTS stops the control from destroying its image lists along with itself,
    // which the last check of this test relies on.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, {0, 0, 240, 200}, host, 1001));
    {
      // The shell's list is shared: attached for the list, then let go.
      CImageList system;
      system.Attach(controls().system_images().small());
      list.SetImageList(&system, LVSIL_SMALL);
      system.Detach();
    }
    system_kept = list.GetImageList(LVSIL_SMALL)->GetSafeHandle() == controls().system_images().small();
    EXPECT_EQ(list.InsertColumn(0, u"Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, u"Size", LVCFMT_RIGHT, 60), 1);
    for (int i = 0; i < 3; ++i) {
      const char16_t* names[] = {u"a.txt", u"b.txt", u"c.txt"};
      const int at = list.InsertItem(i, names[i], 0);
      list.SetItemText(at, 1, u"1K");
      // The data records the insertion order, 0 to 2, and is what the comparison function
      // receives. Sorted downwards it gives 2, 1, 0, so c.txt comes first and the first item's
      // data is 2.
      list.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    EXPECT_TRUE(list.SortItems(&by_data_descending, 0));
    for (int i = 0; i < list.GetItemCount(); ++i) order.push_back(list.GetItemText(i, 0));
    data = list.GetItemData(0);
    CImageList arrows;
    EXPECT_FALSE(arrows.Create(137, 16, 1, RGB(255, 0, 255))) << "the program has no bitmap 137";
    HDITEMW h{};
    // The mask says that the format is the one field being set.
    h.mask = HDI_FORMAT;
    h.fmt = HDF_STRING;
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    // The header has one item per column, so index 1 used below is the Size column.
    EXPECT_EQ(header->GetItemCount(), 2);
    header_set = header->SetItem(1, &h);
  });
  EXPECT_TRUE(system_kept);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"c.txt", u"b.txt", u"a.txt"}));
  EXPECT_EQ(data, 2u);
  EXPECT_TRUE(header_set);
  EXPECT_NE(controls().image_lists().get(controls().system_images().small()), nullptr)
      << "the shell's list outlives the wrapper that held it";
}

TEST_F(FrameworkViewsTest, AFolderTreeWalksUpToItsRoot) {
  std::u16string path;
  DWORD_PTR value = 0;
  BOOL has_children = TRUE;
  run([&] {
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, {0, 0, 240, 120}, host, 1000));
    HTREEITEM root = tree.InsertItem(u"\\");
    HTREEITEM windows = tree.InsertItem(u"Windows", 0, 0, root);
    HTREEITEM startup = tree.InsertItem(u"Startup", 0, 0, windows);
    // All bits set, which shows that item data comes back at its full width.
    tree.SetItemData(startup, static_cast<DWORD_PTR>(-1));
    // The walk goes from the leaf upwards and puts each name in front: Startup\, then
    // Windows\Startup\. The root's own text is skipped, and its backslash is added once after the
    // loop.
    for (HTREEITEM h = startup; h; h = tree.GetParentItem(h)) {
      const std::u16string t = tree.GetItemText(h);
      if (t != u"\\") path = t + u"\\" + path;
    }
    path = u"\\" + path;
    value = tree.GetItemData(startup);
    has_children = tree.ItemHasChildren(startup);
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.SelectItem(windows));
    EXPECT_EQ(tree.GetSelectedItem(), windows);
    EXPECT_EQ(tree.GetChildItem(root), windows);
    // Windows is the single child of the root, so it has no next sibling.
    EXPECT_EQ(tree.GetNextSiblingItem(windows), nullptr);
    EXPECT_EQ(tree.GetCount(), 3u);
  });
  EXPECT_EQ(path, u"\\Windows\\Startup\\");
  EXPECT_EQ(value, static_cast<DWORD_PTR>(-1));
  EXPECT_FALSE(has_children);
}

}  // namespace
