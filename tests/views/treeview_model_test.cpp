/*
 * Exercises the tree view's item store on its own, with no window and no messages. Each test
 * builds a small tree through insert(), which returns the handle that later calls use to name an
 * item, and compares the order of texts or handles with what is expected. Expansion and the caret
 * are state inside the model, so the steps within a test build on each other. Bad handles are
 * passed on purpose: the model must answer with null or false instead of following them.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "controls/treeview_model.h"

namespace {

using kp::controls::TreeItemData;
using kp::controls::TreeViewModel;

TreeItemData named(std::u16string text) {
  TreeItemData d;
  d.text = std::move(text);
  return d;
}

// Every handle must be valid, since data() returns null for a removed item and the result is used
// unchecked.
std::vector<std::u16string> texts(const TreeViewModel& m, const std::vector<HTREEITEM>& items) {
  std::vector<std::u16string> out;
  for (HTREEITEM h : items) out.push_back(m.data(h)->text);
  return out;
}

TEST(TreeViewModel, InsertPositions) {
  TreeViewModel m;
  HTREEITEM root = m.insert(TVI_ROOT, TVI_LAST, named(u"\\"));
  ASSERT_NE(root, nullptr);
  HTREEITEM b = m.insert(root, TVI_LAST, named(u"b"));
  m.insert(root, TVI_FIRST, named(u"a"));
  m.insert(root, b, named(u"b2"));
  // The children are a, b, b2 at this point. "B" compares equal to "b", so it goes after "b" and
  // stops before the greater "b2".
  m.insert(root, TVI_SORT, named(u"B"));   // after the equal "b"
  m.insert(root, TVI_SORT, named(u"0"));   // ahead of everything
  EXPECT_EQ(texts(m, m.children_of(root)), (std::vector<std::u16string>{u"0", u"a", u"b", u"B", u"b2"}))
      << "TVI_SORT looks at the texts already there, in their order";
  EXPECT_EQ(m.insert(root, reinterpret_cast<HTREEITEM>(0x1234), named(u"x")), nullptr) << "after no such item";
  EXPECT_EQ(m.insert(reinterpret_cast<HTREEITEM>(0x1234), TVI_LAST, named(u"x")), nullptr) << "no such parent";
  // A null parent means the top level, just as TVI_ROOT does.
  HTREEITEM other = m.insert(nullptr, TVI_LAST, named(u"other root"));
  EXPECT_EQ(m.insert(root, other, named(u"x")), nullptr) << "after an item of another parent";
  // Six items under and including the first root plus the other root; the three refused insertions
  // left nothing behind.
  EXPECT_EQ(m.count(), 7u);
}

TEST(TreeViewModel, NavigationAndLevels) {
  TreeViewModel m;
  HTREEITEM r = m.insert(TVI_ROOT, TVI_LAST, named(u"\\"));
  HTREEITEM w = m.insert(r, TVI_LAST, named(u"Windows"));
  HTREEITEM s = m.insert(w, TVI_LAST, named(u"Startup"));
  HTREEITEM d = m.insert(r, TVI_LAST, named(u"Docs"));
  EXPECT_EQ(m.root(), r);
  EXPECT_EQ(m.child(nullptr), r);
  EXPECT_EQ(m.child(r), w);
  EXPECT_EQ(m.next_sibling(w), d);
  EXPECT_EQ(m.next_sibling(d), nullptr);
  EXPECT_EQ(m.previous_sibling(d), w);
  EXPECT_EQ(m.parent(s), w);
  EXPECT_EQ(m.parent(r), nullptr);
  // Levels count from 0 at the top: r is 0, w is 1, s is 2.
  EXPECT_EQ(m.level(s), 2);
  EXPECT_TRUE(m.ancestor_of(r, s));
  EXPECT_FALSE(m.ancestor_of(d, s));
}

TEST(TreeViewModel, VisibleRowsFollowExpansion) {
  TreeViewModel m;
  HTREEITEM r = m.insert(TVI_ROOT, TVI_LAST, named(u"r"));
  HTREEITEM a = m.insert(r, TVI_LAST, named(u"a"));
  m.insert(a, TVI_LAST, named(u"a1"));
  m.insert(r, TVI_LAST, named(u"b"));
  EXPECT_EQ(texts(m, m.visible_rows()), (std::vector<std::u16string>{u"r"}));
  // Expanding an item inside a collapsed branch is stored but shows nothing until every ancestor
  // is open too.
  m.set_expanded(a, true);
  EXPECT_EQ(texts(m, m.visible_rows()), (std::vector<std::u16string>{u"r"})) << "its parent is still collapsed";
  m.set_expanded(r, true);
  EXPECT_EQ(texts(m, m.visible_rows()), (std::vector<std::u16string>{u"r", u"a", u"a1", u"b"}));
  // Rows count from 0 over the visible items only; an item hidden by a collapsed ancestor has row
  // -1.
  EXPECT_EQ(m.row_of(a), 1);
  // As `a` is open, the row after it is its child a1, not its sibling b.
  EXPECT_EQ(m.data(m.next_visible(m.data(a) ? a : nullptr))->text, u"a1");
  m.set_expanded(r, false);
  EXPECT_EQ(m.row_of(a), -1);
  EXPECT_TRUE(m.data(a)->state & TVIS_EXPANDED) << "a child keeps its own state";
  // TVIS_EXPANDEDONCE survives the collapse, unlike TVIS_EXPANDED.
  EXPECT_TRUE(m.data(r)->state & TVIS_EXPANDEDONCE);
}

TEST(TreeViewModel, RemovingASubtreeTakesTheCaretAndLeavesStaleHandles) {
  TreeViewModel m;
  HTREEITEM r = m.insert(TVI_ROOT, TVI_LAST, named(u"r"));
  HTREEITEM a = m.insert(r, TVI_LAST, named(u"a"));
  HTREEITEM a1 = m.insert(a, TVI_LAST, named(u"a1"));
  HTREEITEM b = m.insert(r, TVI_LAST, named(u"b"));
  m.set_caret(a1);
  EXPECT_TRUE(m.data(a1)->state & TVIS_SELECTED);
  auto removed = m.remove(a);
  EXPECT_EQ(removed, (std::vector<HTREEITEM>{a1, a})) << "children before their parent";
  // The model only clears a caret that was inside the removed branch; it does not choose a new
  // one.
  EXPECT_EQ(m.caret(), nullptr);
  EXPECT_FALSE(m.valid(a1));
  EXPECT_EQ(m.data(a), nullptr);
  EXPECT_EQ(m.child(r), b);
  HTREEITEM c = m.insert(r, TVI_LAST, named(u"c"));
  EXPECT_NE(c, a) << "handles are never reused";
  // TVI_ROOT removes the whole tree: r, b and c are left by now.
  EXPECT_EQ(m.remove(TVI_ROOT).size(), 3u);
  EXPECT_EQ(m.count(), 0u);
}

TEST(TreeViewModel, SortChildrenIsStable) {
  TreeViewModel m;
  for (auto t : {u"b", u"a", u"B", u"c"}) m.insert(nullptr, TVI_LAST, named(t));
  // Compares folded first letters only, so "b" and "B" tie and have to keep their insertion order.
  ASSERT_TRUE(m.sort_children(nullptr, [&](HTREEITEM x, HTREEITEM y) {
    return static_cast<int>(kp::text::fold(m.data(x)->text[0])) - static_cast<int>(kp::text::fold(m.data(y)->text[0]));
  }));
  EXPECT_EQ(texts(m, m.children_of(nullptr)), (std::vector<std::u16string>{u"a", u"b", u"B", u"c"}));
  // An unknown parent is reported as false, before any comparison matters.
  EXPECT_FALSE(m.sort_children(reinterpret_cast<HTREEITEM>(0x99), [](HTREEITEM, HTREEITEM) { return 0; }));
}

}  // namespace
