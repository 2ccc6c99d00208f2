/*
 * Checks the toolbar's model without a window: button positions, hit testing, the minimum button
 * size and the check states. Buttons are appended one by one, and rect, hit and row_width answer
 * from the row they form. Positions and commands are different numbers: rect, button and activate
 * take a position, set_checked takes a command, and index_of turns a command into a position.
 */
#include <gtest/gtest.h>

#include "controls/toolbar_model.h"

namespace {

using kp::controls::ToolbarButton;
using kp::controls::ToolbarModel;

ToolbarButton button(int command, BYTE style = TBSTYLE_BUTTON, BYTE state = TBSTATE_ENABLED) {
  ToolbarButton b;
  b.command = command;
  b.style = style;
  b.state = state;
  return b;
}

// A separator carries its width in the image field; with 0 the layout uses 6 pixels.
ToolbarButton separator(int width = 0) {
  ToolbarButton b;
  b.style = TBSTYLE_SEP;
  b.image = width;
  return b;
}

TEST(ToolbarModel, LayoutInOneRow) {
  ToolbarModel m;
  m.set_button_size({23, 21});
  for (const auto& b : {button(1), button(2), separator(), button(3, 0, TBSTATE_ENABLED | TBSTATE_HIDDEN),
                        button(4), separator(10), button(5)})
    m.insert(m.count(), b);
  struct Case {
    int index;
    RECT rect;
  };
  // Two buttons of 23 end at 46, the default separator at 52, the hidden button adds nothing, the
  // next button ends at 75, the separator of 10 at 85 and the last button at 108.
  const Case cases[] = {{0, {0, 0, 23, 21}},  {1, {23, 0, 46, 21}}, {2, {46, 0, 52, 21}},
                        {3, {52, 0, 52, 0}},  {4, {52, 0, 75, 21}}, {5, {75, 0, 85, 21}},
                        {6, {85, 0, 108, 21}}};
  for (const auto& c : cases) {
    const RECT r = m.rect(c.index);
    EXPECT_EQ(r.left, c.rect.left) << c.index;
    EXPECT_EQ(r.right, c.rect.right) << c.index;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.index;
  }
  EXPECT_EQ(m.row_width(), 108);
  EXPECT_EQ(m.hit({0, 0}), 0);
  // Right and bottom edges are exclusive: x 45 is still button 1, which ends at 46.
  EXPECT_EQ(m.hit({45, 20}), 1);
  EXPECT_EQ(m.hit({47, 5}), -1) << "a separator is no button";
  EXPECT_EQ(m.hit({52, 5}), 4) << "the hidden button takes no room";
  EXPECT_EQ(m.hit({52, 21}), -1) << "below the row";
  EXPECT_EQ(m.hit({108, 5}), -1);
}

TEST(ToolbarModel, ButtonsAreAtLeastTheirImagePlusAFrame) {
  ToolbarModel m;
  m.set_button_size({10, 10});
  EXPECT_EQ(m.button_size().cx, 16 + ToolbarModel::kFrameX);
  EXPECT_EQ(m.button_size().cy, 15 + ToolbarModel::kFrameY);
  m.set_button_size({23, 21});
  EXPECT_EQ(m.button_size().cx, 23);
  EXPECT_EQ(m.button_size().cy, 21);
  m.set_bitmap_size({32, 32});
  // The image width of 32 plus a frame of 7 outweighs the 23 asked for earlier.
  EXPECT_EQ(m.button_size().cx, 39) << "grows with bigger images";
}

TEST(ToolbarModel, ChecksAndGroups) {
  ToolbarModel m;
  for (const auto& b : {button(10, TBSTYLE_CHECKGROUP), button(11, TBSTYLE_CHECKGROUP), button(12, TBSTYLE_CHECKGROUP),
                        separator(), button(20, TBSTYLE_CHECK), button(30), button(40, TBSTYLE_BUTTON, 0)})
    m.insert(m.count(), b);
  // These are commands 10 and 12, at positions 0 and 2.
  ASSERT_TRUE(m.set_checked(10, true));
  ASSERT_TRUE(m.set_checked(12, true));
  EXPECT_FALSE(m.button(0)->checked()) << "one of a group at a time";
  EXPECT_TRUE(m.button(2)->checked());
  EXPECT_TRUE(m.activate(2));
  EXPECT_TRUE(m.button(2)->checked()) << "tapping the checked one of a group leaves it checked";
  EXPECT_TRUE(m.activate(1));
  EXPECT_TRUE(m.button(1)->checked());
  EXPECT_FALSE(m.button(2)->checked());
  EXPECT_TRUE(m.activate(4));
  EXPECT_TRUE(m.button(4)->checked());
  EXPECT_TRUE(m.activate(4));
  EXPECT_FALSE(m.button(4)->checked()) << "a check box toggles";
  EXPECT_TRUE(m.activate(5));
  EXPECT_FALSE(m.activate(6)) << "disabled";
  EXPECT_FALSE(m.activate(3)) << "separator";
  EXPECT_FALSE(m.set_checked(99, true));
  EXPECT_EQ(m.index_of(30), 5);
}

}  // namespace
