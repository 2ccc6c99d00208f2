/*
 * Checks the list view's data model directly, with no window around it: sorting, item states,
 * searching, sorted insertion, subitem texts and columns. Several tests number their items through
 * `param`, and params() reads the numbers back in list order, so one vector comparison shows both
 * the order and any lost item. State changes take two steps: plan_state works out the changes and
 * apply carries them out one by one, so a plan has to be applied before the next one can build on
 * it.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "controls/listview_model.h"

namespace {

using kp::controls::ListItem;
using kp::controls::ListViewModel;

ListItem item(std::u16string text, LPARAM param = 0) {
  ListItem it;
  it.subitems[0].text = std::move(text);
  it.param = param;
  return it;
}

std::vector<LPARAM> params(const ListViewModel& m) {
  std::vector<LPARAM> out;
  for (int i = 0; i < m.count(); ++i) out.push_back(m.item(i)->param);
  return out;
}

// Item i carries param i, so a list still in insertion order reads back as 0, 1, 2 and so on.
ListViewModel with_params(int n) {
  ListViewModel m;
  for (int i = 0; i < n; ++i) m.insert_item(i, item(u"x", i));
  return m;
}

TEST(ListViewModelSort, ComparisonThatCallsEverythingEqualKeepsInsertionOrder) {
  // The sizes include 0 and 1, where there is nothing to compare and the sort must still report
  // success.
  for (int n : {0, 1, 2, 3, 7, 64, 1000}) {
    ListViewModel m = with_params(n);
    std::vector<LPARAM> expected(static_cast<std::size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    ASSERT_TRUE(m.sort_by_param([](LPARAM, LPARAM) { return 0; }));
    EXPECT_EQ(params(m), expected) << n << " items";
  }
}

TEST(ListViewModelSort, RealComparisonSortsAndKeepsEqualKeysInOrder) {
  // Keys 3,1,2,1,3,2 with the insertion position in the low digit.
  ListViewModel m;
  const int keys[] = {3, 1, 2, 1, 3, 2};
  for (int i = 0; i < 6; ++i) m.insert_item(i, item(u"x", keys[i] * 10 + i));
  // Dividing by 10 drops the position, so 11 and 13 compare as equal and only a stable sort keeps
  // 11 ahead.
  ASSERT_TRUE(m.sort_by_param([](LPARAM a, LPARAM b) { return static_cast<int>(a / 10 - b / 10); }));
  EXPECT_EQ(params(m), (std::vector<LPARAM>{11, 13, 22, 25, 30, 34}));
  // Descending keys, but equal ones still keep their order: 30 stays before 34, where a plain
  // reversal would give 34, 30.
  ASSERT_TRUE(m.sort_by_param([](LPARAM a, LPARAM b) { return static_cast<int>(b / 10 - a / 10); }));
  EXPECT_EQ(params(m), (std::vector<LPARAM>{30, 34, 22, 25, 11, 13}));
}

TEST(ListViewModelSort, ByIndexSeesThePositionsBeforeTheSort) {
  ListViewModel m;
  for (auto t : {u"pear", u"Apple", u"fig"}) m.insert_item(m.count(), item(t));
  // The comparison gets positions instead of params. Texts compare by code unit, so the capital A
  // comes before the lower-case letters.
  ASSERT_TRUE(m.sort_by_index([&](int a, int b) {
    // Reading the model while sorting must see the unsorted items.
    return std::u16string(m.text(a, 0)) < std::u16string(m.text(b, 0)) ? -1 : 1;
  }));
  EXPECT_EQ(m.text(0, 0), u"Apple");
  EXPECT_EQ(m.text(1, 0), u"fig");
  EXPECT_EQ(m.text(2, 0), u"pear");
}

TEST(ListViewModelSort, InconsistentComparisonLosesNoItem) {
  std::mt19937 rng(7);
  ListViewModel m = with_params(500);
  // The answer is -1, 0 or 1 whatever the arguments are. The fixed seed makes a failure
  // repeatable, and the params are sorted before the check because no particular order can be
  // expected.
  ASSERT_TRUE(m.sort_by_param([&](LPARAM, LPARAM) { return static_cast<int>(rng() % 3) - 1; }));
  auto p = params(m);
  std::sort(p.begin(), p.end());
  std::vector<LPARAM> expected(500);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(p, expected);
}

TEST(ListViewModelSort, ComparisonThatChangesTheListStopsTheSort) {
  ListViewModel m = with_params(10);
  bool first = true;
  // The first call deletes item 0, leaving params 1 to 9. A finished descending sort would put 9
  // in front, so a leading 1 shows that nothing was reordered.
  EXPECT_FALSE(m.sort_by_param([&](LPARAM a, LPARAM b) {
    if (first) m.delete_item(0);
    first = false;
    return static_cast<int>(b - a);
  }));
  EXPECT_EQ(m.count(), 9);
  EXPECT_EQ(params(m).front(), 1) << "order untouched";
}

TEST(ListViewModelState, SingleSelectionAndOneFocus) {
  ListViewModel m = with_params(4);
  for (const auto& c : m.plan_state(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, true)) m.apply(c);
  // Item 1 holds both states at this point, so moving them takes two changes: item 3 gains them
  // and item 1 drops to 0.
  auto changes = m.plan_state(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, true);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].index, 3) << "the asked-for item first";
  EXPECT_EQ(changes[0].new_state, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(changes[1].index, 1);
  EXPECT_EQ(changes[1].new_state, 0u);
  for (const auto& c : changes) m.apply(c);
  EXPECT_EQ(m.selected_count(), 1);

  // Multiple selection keeps the others selected but still moves the focus.
  for (const auto& c : m.plan_state(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, false)) m.apply(c);
  EXPECT_EQ(m.selected_count(), 2);
  EXPECT_EQ(m.state(3, LVIS_FOCUSED), 0u);
  EXPECT_EQ(m.next(-1, LVNI_FOCUSED), 0);

  // -1 clears every item.
  for (const auto& c : m.plan_state(-1, 0, LVIS_SELECTED, false)) m.apply(c);
  EXPECT_EQ(m.selected_count(), 0);
  EXPECT_TRUE(m.plan_state(9, LVIS_SELECTED, LVIS_SELECTED, false).empty()) << "no such item";
}

TEST(ListViewModelState, NextWalksTheItemsWithTheStates) {
  ListViewModel m = with_params(6);
  for (int i : {1, 4, 5}) m.apply({i, 0, LVIS_SELECTED});
  struct Case {
    int start;
    UINT flags;
    int expected;
  };
  // The search begins after `start`: from 1 it finds 4, not 1 itself. A start below -1 acts like
  // -1, and one past the end finds nothing.
  const Case cases[] = {{-1, LVNI_SELECTED, 1}, {1, LVNI_SELECTED, 4},  {5, LVNI_SELECTED, -1},
                        {-1, LVNI_ALL, 0},      {2, LVNI_ALL, 3},       {5, LVNI_ALL, -1},
                        {-1, LVNI_FOCUSED, -1}, {-7, LVNI_SELECTED, 1}, {99, LVNI_ALL, -1}};
  for (const auto& c : cases) EXPECT_EQ(m.next(c.start, c.flags), c.expected) << c.start << "/" << c.flags;
}

TEST(ListViewModel, FindByTextParamAndPrefix) {
  ListViewModel m;
  int i = 0;
  // The comma keeps the increment inside the loop body and after the insertion, so item i gets
  // param 100 + i.
  for (auto t : {u"Owner", u"Clock", u"Power", u"clock"}) m.insert_item(i, item(t, 100 + i)), ++i;
  auto query = [](UINT flags, std::u16string text, LPARAM p = 0) {
    return ListViewModel::FindQuery{flags, std::move(text), p};
  };
  EXPECT_EQ(m.find(-1, query(LVFI_STRING, u"CLOCK")), 1);
  EXPECT_EQ(m.find(1, query(LVFI_STRING, u"clock")), 3);
  EXPECT_EQ(m.find(3, query(LVFI_STRING, u"clock")), -1);
  // Nothing follows item 3, so wrapping goes on from the top and reaches item 1.
  EXPECT_EQ(m.find(3, query(LVFI_STRING | LVFI_WRAP, u"clock")), 1);
  EXPECT_EQ(m.find(-1, query(LVFI_PARTIAL, u"po")), 2);
  EXPECT_EQ(m.find(-1, query(LVFI_STRING, u"po")), -1);
  EXPECT_EQ(m.find(-1, query(LVFI_PARAM, u"", 102)), 2);
}

TEST(ListViewModel, SortedInsertionKeepsEqualTextsInArrivalOrder) {
  ListViewModel m;
  // The index 0 passed in does not decide the place; the last argument does, +1 for ascending and
  // -1 for descending. Case is ignored: "a" equals "A" and goes after it, which gives 2, 4, 1, 3.
  for (auto [t, p] : std::vector<std::pair<std::u16string, LPARAM>>{{u"b", 1}, {u"A", 2}, {u"c", 3}, {u"a", 4}})
    m.insert_item(0, item(t, p), +1);
  EXPECT_EQ(params(m), (std::vector<LPARAM>{2, 4, 1, 3}));
  ListViewModel d;
  for (auto t : {u"b", u"a", u"c"}) d.insert_item(0, item(t), -1);
  EXPECT_EQ(d.text(0, 0), u"c");
  EXPECT_EQ(d.text(2, 0), u"a");
}

TEST(ListViewModel, SubitemTextsAndColumns) {
  ListViewModel m;
  for (int c = 0; c < 3; ++c) m.insert_column(c, {LVCFMT_LEFT, 50, u"c", 0, c});
  m.insert_item(0, item(u"name"));
  EXPECT_TRUE(m.set_text(0, 2, u"date"));
  EXPECT_EQ(m.text(0, 1), u"") << "a subitem never set is empty";
  EXPECT_EQ(m.text(0, 2), u"date");
  EXPECT_FALSE(m.set_text(1, 0, u"x")) << "no such item";
  EXPECT_FALSE(m.set_text(0, -1, u"x"));
  EXPECT_FALSE(m.set_text(0, ListViewModel::kMaxSubitem + 1, u"x"));
  ASSERT_TRUE(m.set_text(0, 1, u"size"));
  // This drops "size" with its column. "date" moves from subitem 2 to 1, and the column that
  // showed it is renumbered to match.
  ASSERT_TRUE(m.delete_column(1));
  EXPECT_EQ(m.text(0, 1), u"date") << "later subitems move down with their column";
  EXPECT_EQ(m.column(1)->subitem, 1);
  EXPECT_FALSE(m.delete_column(5));
  EXPECT_EQ(m.insert_column(99, {}), 2) << "clamped to the end";
}

}  // namespace
