// How a script line is read: the command word, the file and the folder
// field, and for COPY the three fields after the file.
#include <gtest/gtest.h>

#include "admin/script_engine.h"
#include "base/text.h"

namespace {

TEST(ScriptLine, CommandFileAndFolder) {
  struct Case {
    const char16_t* line;
    ScriptCommand command;
    const char16_t* file;
    const char16_t* folder;
  };
  const Case cases[] = {
      {u"RUN,setup.exe,\\Storage Card\\Tools\\\n", ScriptCommand::Run, u"setup.exe", u"\\Storage Card\\Tools\\"},
      {u"  del , a.txt , \\Temp\\ \r\n", ScriptCommand::Del, u"a.txt", u"\\Temp\\"},
      {u"Copy,data.db,\\Storage Card\\,data.db,\\My Documents\\", ScriptCommand::Copy, u"data.db",
       u"\\Storage Card\\,data.db,\\My Documents\\"},
      // Ignored: no comma, no second comma, an unknown word, nothing at all.
      {u"just a comment\n", ScriptCommand::None, u"", u""},
      {u"RUN,setup.exe\n", ScriptCommand::None, u"", u""},
      {u"REM see, the manual, page 3\n", ScriptCommand::None, u"", u""},
      {u"RUNNING,a,b\n", ScriptCommand::None, u"", u""},
      {u"\n", ScriptCommand::None, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kp::text::to_utf8(c.line));
    const ScriptLine parsed = ParseScriptLine(c.line);
    EXPECT_EQ(parsed.command, c.command);
    EXPECT_EQ(parsed.file, c.file);
    EXPECT_EQ(parsed.folderField, c.folder);
  }
}

TEST(ScriptLine, CopyFieldsSplitAtTheirCommas) {
  const CopyFields all = SplitCopyFields(u"\\Storage Card\\ , new.db , \\My Documents\\");
  EXPECT_EQ(all.sourceFolder, u"\\Storage Card\\");
  EXPECT_EQ(all.destinationName, u"new.db");
  EXPECT_EQ(all.destinationFolder, u"\\My Documents\\");
  // Four fields in all: no destination name, the folder itself is the target.
  const CopyFields four = SplitCopyFields(u"\\Storage Card\\,\\My Documents\\");
  EXPECT_EQ(four.sourceFolder, u"\\Storage Card\\");
  EXPECT_EQ(four.destinationName, u"");
  EXPECT_EQ(four.destinationFolder, u"\\My Documents\\");
}

}  // namespace
