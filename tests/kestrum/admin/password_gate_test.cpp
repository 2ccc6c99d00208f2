// The password dialog on the simulated device, opened by the shell's own
// commands: which command asks in which mode, what a wrong entry is told,
// and that the password lives in the record only as its hash.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "admin/gate_fixture.h"
#include "common/password_hash.h"
#include "common/response_code.h"
#include "tools/tool_run.h"

namespace {

using ktest::GateFixture;

constexpr char16_t kKeyHex[] = u"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class PasswordGateTest : public GateFixture {
 protected:
  void give_response_key() {
    ASSERT_EQ(with([&] { return reg().set_string(u"HKLM\\Software\\Kestrum", u"ResponseKey", kKeyHex); }),
              ERROR_SUCCESS);
  }
  // The response a service desk gives for the challenge the dialog shows.
  std::u16string response_to_shown_challenge() {
    const auto key = ParseResponseKey(kp::text::to_utf8(kKeyHex));
    EXPECT_TRUE(key);
    const std::u16string challenge = text_of(IDC_PASSWORD_CHALLENGE);
    EXPECT_FALSE(challenge.empty());
    return kp::text::from_utf8(ResponseFor(*key, kp::text::to_utf8(challenge)));
  }
};

// Every command behind the gate that shows it by default: the mode it asks
// in (a password-only caller hands over the installation root), the bar told
// that the shell is in front, and no event before OK.
TEST_F(PasswordGateTest, EachCommandAsksInItsModeAndCancelEndsItSilently) {
  struct Case {
    const char* name;
    UINT command;
    bool passwordOnly;
  };
  const Case cases[] = {
      {"Change PassWord", ID_CHANGE_PASSWORD, true},
      {"Suspend", ID_SUSPEND, false},
      {"Soft Reset", ID_SOFT_RESET, false},
      {"Hard Reset", ID_HARD_RESET, false},
  };
  start_shell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t lines = log_lines().size();
    standIns.barTexts.clear();
    command(c.command);
    ASSERT_NE(gate(), nullptr);
    ASSERT_FALSE(standIns.barTexts.empty());
    EXPECT_EQ(standIns.barTexts.front(), u"00") << "told before the dialog opens";
    EXPECT_EQ(text_of(IDC_PASSWORD_CALLER_TEXT), c.passwordOnly ? root : u"");
    EXPECT_FALSE(shows(IDC_PASSWORD_CALLER_TEXT));
    EXPECT_FALSE(shows(IDC_NEW_PASSWORD));
    EXPECT_FALSE(shows(IDC_CONFIRM_PASSWORD));
    EXPECT_TRUE(shows(IDC_PASSWORD_CHALLENGE));
    EXPECT_TRUE(sip_up()) << "the input panel comes up for the password";
    press_cancel();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(sip_up());
    EXPECT_EQ(log_lines().size(), lines) << "nothing is logged for a cancelled gate";
    EXPECT_NE(launcher(), nullptr);
  }
}

// Wrong entries are told and the dialog stays open with what was typed.
TEST_F(PasswordGateTest, WrongEntriesAreToldAndTheDialogStaysAsTyped) {
  give_response_key();
  struct Case {
    const char* name;
    UINT command;
    std::u16string typed;  // empty: the response to the challenge shown
    bool typeResponse;
    std::u16string message;
  };
  const Case cases[] = {
      {"wrong", ID_CHANGE_PASSWORD, u"12345", false, u"Incorrect PassWord"},
      {"empty", ID_CHANGE_PASSWORD, u"", false, u"PassWord Empty"},
      {"no number", ID_HARD_RESET, u"abc80716", false, u"PassWord Empty"},
      {"zero", ID_HARD_RESET, u"000", false, u"PassWord Empty"},
      {"leading zeros", ID_CHANGE_PASSWORD, u"080716", false, u"Incorrect PassWord"},
      {"response where only the password counts", ID_CHANGE_PASSWORD, u"", true, u"Incorrect PassWord"},
  };
  start_shell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t lines = log_lines().size();
    command(c.command);
    ASSERT_NE(gate(), nullptr);
    const std::u16string typed = c.typeResponse ? response_to_shown_challenge() : c.typed;
    type_into(IDC_PASSWORD, typed);
    press_ok();
    ASSERT_TRUE(answer_message(c.message));
    ASSERT_NE(gate(), nullptr) << "the dialog stays open for another try";
    EXPECT_EQ(text_of(IDC_PASSWORD), typed);
    press_cancel();
    EXPECT_EQ(log_lines().size(), lines);
  }
}

TEST_F(PasswordGateTest, TheResponseToTheChallengeOpensTheGateThatAcceptsIt) {
  give_response_key();
  start_shell();
  command(ID_SOFT_RESET);
  ASSERT_NE(gate(), nullptr);
  const std::u16string challenge = text_of(IDC_PASSWORD_CHALLENGE);
  EXPECT_GE(challenge.size(), 2u);
  EXPECT_LE(challenge.size(), 10u);
  const std::size_t lines = log_lines().size();
  type_into(IDC_PASSWORD, response_to_shown_challenge());
  press_ok();
  EXPECT_EQ(gate(), nullptr);
  const auto events = events_since(lines);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "41 Soft Reset:");
}

TEST_F(PasswordGateTest, WithoutAKeyNoResponseOpensTheGate) {
  start_shell();
  command(ID_HARD_RESET);
  type_into(IDC_PASSWORD, response_to_shown_challenge());
  press_ok();
  EXPECT_TRUE(answer_message(u"Incorrect PassWord"));
  press_cancel();
}

TEST_F(PasswordGateTest, EveryDialogShowsANewChallenge) {
  start_shell();
  std::set<std::u16string> seen;
  for (int i = 0; i < 3; ++i) {
    command(ID_HARD_RESET);
    seen.insert(text_of(IDC_PASSWORD_CHALLENGE));
    press_cancel();
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PasswordGateTest, TheRecordHoldsTheInitialPasswordOnlyAsItsHash) {
  start_shell();
  const std::u16string stored = TextOf(stored_record().password);
  EXPECT_TRUE(IsPasswordHash(stored)) << kp::text::to_utf8(stored);
  EXPECT_TRUE(PasswordMatches(kInitialPassword, stored));
  EXPECT_EQ(get(recordPath)->find(std::string("8\0" "0\0" "7\0" "1\0" "6\0", 10)), std::string::npos);
}

// A prepared record from before the hashing still opens with its password,
// and holds only the hash from the shell's first start on.
TEST_F(PasswordGateTest, AClearTextPasswordIsAcceptedAndRewrittenHashed) {
  configure([](ConfigRecord& r) { SetText(r.password, u"4711"); });
  start_shell();
  const std::u16string stored = TextOf(stored_record().password);
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(PasswordMatches(u"4711", stored));
  command(ID_HARD_RESET);
  const std::size_t lines = log_lines().size();
  enter(u"4711");
  EXPECT_EQ(gate(), nullptr);
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"40 Hard Reset"});
}

// The service desk's tool, given the device's key and the challenge on the
// screen, answers with what opens the gate where a response may.
TEST_F(PasswordGateTest, TheDesksResponseOpensTheResponseGateButNotThePasswordOnlyOne) {
  give_response_key();
  const auto keyFile = dir_.path() / "desk.key";
  std::ofstream(keyFile) << kp::text::to_utf8(kKeyHex) << "\n";
  auto desk = [&] {
    const ktest::ToolRun run =
        ktest::RunTool("kestrum-unlock", {"--key-file", keyFile.string(), kp::text::to_utf8(text_of(IDC_PASSWORD_CHALLENGE))});
    EXPECT_EQ(run.status, 0) << run.out;
    return kp::text::from_utf8(run.out.substr(0, run.out.find('\n')));
  };
  start_shell();
  command(ID_CHANGE_PASSWORD);
  enter(desk());
  EXPECT_TRUE(answer_message(u"Incorrect PassWord"));
  press_cancel();

  const std::size_t lines = log_lines().size();
  command(ID_HARD_RESET);
  enter(desk());
  EXPECT_EQ(gate(), nullptr);
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"40 Hard Reset"});
}

}  // namespace
