// The calculator computes from taps on its keys and from the keyboard.
#include <gtest/gtest.h>

#include "rom/calc/calc_window.h"
#include "rom_fixture.h"

namespace {

// Drives the calculator as a user would, through its window, and checks only the text of its
// display control. Each test starts the program anew, so no sum carries over from another test.
class Calc : public romtest::RomFixture {
 protected:
  HWND open() {
    run(kp::rom::kCalcPath);
    HWND w = find(u"Calculator", u"Calculator");
    EXPECT_NE(w, nullptr);
    return w;
  }
  std::string display(HWND calc) { return text8(control(calc, kp::rom::CalcWindow::kDisplayId)); }
};

TEST_F(Calc, TapsOnTheKeys) {
  HWND calc = open();
  // Keys are found by their caption, so a renamed button fails here at the tap.
  for (const char16_t* key : {u"1", u"2", u"+", u"3", u"0"}) ASSERT_TRUE(tap(child_by_text(calc, key))) << (char)key[0];
  EXPECT_EQ(display(calc), "30");
  ASSERT_TRUE(tap(child_by_text(calc, u"=")));
  EXPECT_EQ(display(calc), "42");
  ASSERT_TRUE(tap(child_by_text(calc, u"C")));
  EXPECT_EQ(display(calc), "0");
}

TEST_F(Calc, TheKeyboard) {
  HWND calc = open();
  type(u"12+30");
  press(VK_RETURN);
  EXPECT_EQ(display(calc), "42");
  // The result 42 serves as the left operand, hence 84.
  type(u"*2=");
  EXPECT_EQ(display(calc), "84");
  press(VK_ESCAPE);
  EXPECT_EQ(display(calc), "0");
  type(u"7/0=");
  EXPECT_EQ(display(calc), "Error");
}

TEST_F(Calc, KeysStillReachItAfterATapOnAKey) {
  HWND calc = open();
  ASSERT_TRUE(tap(child_by_text(calc, u"9")));
  // The tap must not leave the keyboard pointed at the wrong window: the typed keys join the
  // tapped 9, giving 9 - 4 = 5.
  type(u"-4=");
  EXPECT_EQ(display(calc), "5");
}

}  // namespace
