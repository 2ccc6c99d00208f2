/*
 * Checks how a shell slot that holds a document gets the name of the program that opens it. The
 * program's file name is cut out of a command line, and the device tests look the type up in the
 * registry, with results written into a second set of slots by the same index.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "common/device_fixture.h"
#include "shell/document_programs.h"

namespace {

TEST(ExeFromCommand, TheFileNameUpToItsExtension) {
  struct Case {
    const char* command;
    const char* exe;
  };
  const Case cases[] = {
      {"\\windows\\pword.exe %1", "pword.exe"},
      {"\\Windows\\wceload.exe \"%1\"", "wceload.exe"},
      {"iexplore.exe", "iexplore.exe"},
      {"\\Windows\\PWORD.EXE %1", ""},  // the extension is matched as written
      {"\\Program Files\\viewer", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kp::text::to_utf8(ExeFromCommand(kp::text::from_utf8(c.command))), c.exe) << c.command;
}

class DocumentProgramsTest : public ktest::KestrumDeviceFixture {};

TEST_F(DocumentProgramsTest, DocumentSlotsGetTheProgramOfTheirType) {
  // Gives .log a default value of two blanks: the type is registered but names no program, so slot
  // 6 must stay empty.
  ASSERT_EQ(with([&] { return reg().set_string(u"HKCR\\.log", u"", u"  "); }), ERROR_SUCCESS);
  SlotTexts paths;
  paths[0] = u"\\My Documents\\notes.txt";
  paths[2] = u"\\Windows\\calc.exe";
  paths[4] = u"\\My Documents\\page.htm";
  paths[5] = u"\\My Documents\\NOTES.TXT";  // types are matched as written
  paths[6] = u"\\Temp\\run.log";            // a type without a program
  paths[7] = u"\\My Documents\\page.html";
  SlotTexts assoc;
  // Slot 2 holds a program, not a document, so the text already there must survive the call.
  assoc[2] = u"kept.exe";
  run_on_device([&] { ResolveDocumentPrograms(paths, assoc); });
  EXPECT_EQ(assoc[0], u"pword.exe");
  EXPECT_EQ(assoc[1], u"");
  EXPECT_EQ(assoc[2], u"kept.exe");
  EXPECT_EQ(assoc[4], u"iexplore.exe");
  EXPECT_EQ(assoc[5], u"");
  EXPECT_EQ(assoc[6], u"");
  EXPECT_EQ(assoc[7], u"iexplore.exe");
  // Listed after the lookups, so a key with an empty name created on the way, for instance by the
  // blank .log entry, would show up here.
  const auto keys = with([&] { return reg().sub_keys(u"HKCR"); });
  ASSERT_TRUE(keys);
  for (const auto& k : *keys) EXPECT_FALSE(k.empty()) << "no empty key is left behind";
}

}  // namespace
