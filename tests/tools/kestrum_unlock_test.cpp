// kestrum-unlock, as a service desk runs it: the key from a file or standard
// input, never from the command line, and the response to one challenge.
#include <gtest/gtest.h>

#include <fstream>

#include "common/response_code.h"
#include "tools/tool_run.h"

namespace {

// Runs the kestrum-unlock program as a child process and compares what it prints with the response
// computed in this process from the same key. The fixture writes key files into its temporary
// folder and hands them over by option or as standard input. RunTool joins standard output and
// error, so a check on `out` sees error text too.
constexpr char kKey[] = "8f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

class KestrumUnlockTest : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::filesystem::path file(const std::string& name, const std::string& content) {
    const auto path = dir.path() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a tool opens the file.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string response(const std::string& challenge) {
    // The parsed key is dereferenced unchecked, so kKey must stay a key that ParseResponseKey
    // accepts.
    return ResponseFor(*ParseResponseKey(kKey), challenge) + "\n";
  }
};

TEST_F(KestrumUnlockTest, AnswersTheChallengeWithTheKeyFromAFileOrStandardInput) {
  const auto keyFile = file("desk.key", std::string(kKey) + "\n");
  const ktest::ToolRun fromFile = ktest::RunTool("kestrum-unlock", {"--key-file", keyFile.string(), "1234532767"});
  EXPECT_EQ(fromFile.status, 0) << fromFile.out;
  EXPECT_EQ(fromFile.out, response("1234532767"));
  const ktest::ToolRun fromInput = ktest::RunTool("kestrum-unlock", {"742"}, keyFile);
  EXPECT_EQ(fromInput.out, response("742"));
  const ktest::ToolRun dash = ktest::RunTool("kestrum-unlock", {"--key-file=-", "742"}, keyFile);
  EXPECT_EQ(dash.out, response("742"));
}

TEST_F(KestrumUnlockTest, RefusesWhatIsNoKeyOrNoChallengeAndAKeyOnTheCommandLine) {
  const auto keyFile = file("desk.key", kKey);
  const auto shortKey = file("short.key", "00112233");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Left empty, this becomes /dev/null, so a tool that reads its key there meets the end of
    // input at once.
    std::filesystem::path input;
    int status;
  };
  // Status 2 stands for a wrong command line, 1 for a key that cannot be had or used. Eleven
  // digits are too long; the test above passes ten.
  const Case cases[] = {
      {"key as an option", {"--key", kKey, "742"}, {}, 2},
      {"no challenge", {"--key-file", keyFile.string()}, {}, 2},
      {"letters", {"--key-file", keyFile.string(), "74a2"}, {}, 2},
      {"too long", {"--key-file", keyFile.string(), "12345678901"}, {}, 2},
      {"two challenges", {"--key-file", keyFile.string(), "1", "2"}, {}, 2},
      {"short key", {"--key-file", shortKey.string(), "742"}, {}, 1},
      {"no key on standard input", {"742"}, {}, 1},
      {"missing file", {"--key-file", (dir.path() / "none").string(), "742"}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ktest::ToolRun run = ktest::RunTool("kestrum-unlock", c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(run.out.find(kKey), std::string::npos) << "the key is never printed";
    EXPECT_NE(run.out.find("kestrum-unlock: "), std::string::npos) << run.out;
  }
}

TEST_F(KestrumUnlockTest, MakesANewKeyThatItAccepts) {
  const ktest::ToolRun first = ktest::RunTool("kestrum-unlock", {"--generate-key"});
  const ktest::ToolRun second = ktest::RunTool("kestrum-unlock", {"--generate-key"});
  ASSERT_EQ(first.status, 0);
  // As long as kKey, 64 characters, plus the newline.
  EXPECT_EQ(first.out.size(), 65u);
  EXPECT_NE(first.out, second.out);
  const auto keyFile = file("new.key", first.out);
  EXPECT_EQ(ktest::RunTool("kestrum-unlock", {"--key-file", keyFile.string(), "742"}).status, 0);
}

}  // namespace
