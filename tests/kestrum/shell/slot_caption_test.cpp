/*
 * Checks how SlotCaption turns a program's path into a short caption with a place to wrap, using a
 * table of paths and their exact results.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "shell/slot_caption.h"

namespace {

TEST(SlotCaption, FileNameWithoutExtensionWithABlankToWrapAt) {
  struct Case {
    const char* path;
    const char* caption;
  };
  // The folder and the last four characters go, then the rest is cut to 28. If no blank remains,
  // one is put after the 14th character, or at the end of a shorter name: the 19 letters of
  // VeryLongProgramName become 14, a blank and 5.
  const Case cases[] = {
      {"\\windows\\pword.exe", "pword "},
      {"\\Program Files\\Calculator.exe", "Calculator "},
      {"\\Program Files\\VeryLongProgramName.exe", "VeryLongProgra mName"},
      {"\\Program Files\\abcdefghijklmnopqrst.exe", "abcdefghijklmn opqrst"},
      {"\\My Documents\\notes.txt", "notes "},
      {"\\Program Files\\Route Planner.exe", "Route Planner"},  // has a blank already
      {"\\Windows\\README", "RE "},                              // no extension: four characters go anyway
      {"\\Windows\\calc", " "},
      {"calc.exe", "calc "},                                     // no folder
      {"", " "},
      // 32 letters: cut to 28, then the blank after the 14th: 29 characters.
      {"\\abcdefghijklmnopqrstuvwxyzABCDEF.exe", "abcdefghijklmn opqrstuvwxyzAB"},
      {"\\A Long Name With Blanks In It Twice.exe", "A Long Name With Blanks In I"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kp::text::to_utf8(SlotCaption(kp::text::from_utf8(c.path))), c.caption) << c.path;
    // The longest result is 28 characters plus the one inserted blank.
    EXPECT_LE(SlotCaption(kp::text::from_utf8(c.path)).size(), 29u);
  }
}

}  // namespace
