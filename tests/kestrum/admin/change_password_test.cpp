// "Change PassWord" on the simulated device: the current password, then the
// new one twice; the record keeps only the new password's hash.
#include <gtest/gtest.h>

#include "admin/gate_fixture.h"
#include "common/password_hash.h"

namespace {

// Walks the two dialogs of a password change: the command asks for the current password, and the
// right answer opens a second dialog with the new fields. open_change_dialog stops in that second
// dialog, for fill_change or a cancel to follow, while opens_with leaves no dialog behind, so
// tests can chain them.
class ChangePasswordTest : public ktest::GateFixture {
 protected:
  // Through the first dialog to the second, which shows the new fields.
  void open_change_dialog() {
    command(ID_CHANGE_PASSWORD);
    // Works only while the initial password is in force; after a successful change, use
    // opens_with.
    enter(kInitialPassword);
    ASSERT_NE(gate(), nullptr) << "the second dialog";
    ASSERT_TRUE(shows(IDC_NEW_PASSWORD));
    ASSERT_TRUE(shows(IDC_CONFIRM_PASSWORD));
    ASSERT_TRUE(shows(IDC_NEW_PASSWORD_LABEL));
    ASSERT_TRUE(shows(IDC_CONFIRM_PASSWORD_LABEL));
    EXPECT_EQ(text_of(IDC_PASSWORD), u"") << "the current password is typed again";
  }
  void fill_change(const std::u16string& current, const std::u16string& next, const std::u16string& again) {
    type_into(IDC_PASSWORD, current);
    type_into(IDC_NEW_PASSWORD, next);
    type_into(IDC_CONFIRM_PASSWORD, again);
    press_ok();
  }
  // Whether the gate of a command opens with `password`; the dialog is
  // cancelled when it does not.
  bool opens_with(const std::u16string& password) {
    command(ID_CHANGE_PASSWORD);
    enter(password);
    // A wrong password leaves the first dialog up beneath the message, so the message is answered
    // before the dialog is cancelled.
    if (answer_message(u"Incorrect PassWord")) {
      press_cancel();
      return false;
    }
    const bool second = gate() != nullptr;
    if (second) press_cancel();
    return second;
  }
  static std::string utf16le(const std::u16string& s) {
    std::string bytes;
    // Low byte first: '2' (0x32) becomes the bytes 32 00.
    for (char16_t c : s) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
  }
};

TEST_F(ChangePasswordTest, TheNewPasswordOpensTheGateAndTheOldOneNoLongerDoes) {
  start_shell();
  // Counted before the command, so that events_since() sees only what this change logs.
  const std::size_t lines = log_lines().size();
  open_change_dialog();
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"39 Changed PassWord"}) << "logged after the first OK";
  fill_change(kInitialPassword, u"2468135790", u"2468135790");
  EXPECT_EQ(gate(), nullptr);
  EXPECT_FALSE(sip_up());

  const std::string bytes = get(recordPath).value();
  EXPECT_EQ(bytes.size(), ConfigRecord::kSize);
  // Looked for as single bytes and as UTF-16, since the plain text could sit in the record in
  // either form.
  EXPECT_EQ(bytes.find("2468135790"), std::string::npos);
  EXPECT_EQ(bytes.find(utf16le(u"2468135790")), std::string::npos);
  EXPECT_TRUE(IsPasswordHash(TextOf(stored_record().password)));

  EXPECT_FALSE(opens_with(kInitialPassword));
  EXPECT_TRUE(opens_with(u"2468135790"));

  // Also for the shell of the next boot.
  device().reset_soft();
  advance(std::chrono::seconds(2));
  // A freshly started shell can only answer from what outlived the reset.
  start_shell();
  EXPECT_FALSE(opens_with(kInitialPassword));
  EXPECT_TRUE(opens_with(u"2468135790"));
}

TEST_F(ChangePasswordTest, TwoDifferentNewEntriesAreToldAndNothingIsWritten) {
  start_shell();
  const std::string before = get(recordPath).value();
  open_change_dialog();
  fill_change(kInitialPassword, u"1111", u"2222");
  ASSERT_TRUE(answer_message(u"Wrong New PassWord"));
  ASSERT_NE(gate(), nullptr);
  // Both entries stay in place after the message, so one can be corrected without retyping the
  // other.
  EXPECT_EQ(text_of(IDC_NEW_PASSWORD), u"1111");
  EXPECT_EQ(text_of(IDC_CONFIRM_PASSWORD), u"2222");
  press_cancel();
  // Compares the whole record byte for byte, so a change to any other setting would show as well.
  EXPECT_EQ(get(recordPath).value(), before);
  EXPECT_TRUE(opens_with(kInitialPassword));
}

// A new password that every later entry would meet with "PassWord Empty"
// is refused; the current password is asked for again before anything.
TEST_F(ChangePasswordTest, ANewPasswordWithoutAValueOrAWrongCurrentOneIsRefused) {
  struct Case {
    const char* name;
    std::u16string current, next;
    std::u16string message;
  };
  const Case cases[] = {
      {"no number", kInitialPassword, u"secret", u"PassWord Empty"},
      {"empty", kInitialPassword, u"", u"PassWord Empty"},
      {"wrong current", u"13579", u"97531", u"Incorrect PassWord"},
  };
  start_shell();
  const std::string before = get(recordPath).value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passes the first gate with the initial password in each round, which also shows that the
    // refusal before it changed nothing.
    open_change_dialog();
    // The new entry is given twice alike, so a mismatch cannot be what causes the refusal.
    fill_change(c.current, c.next, c.next);
    ASSERT_TRUE(answer_message(c.message));
    ASSERT_NE(gate(), nullptr);
    press_cancel();
  }
  EXPECT_EQ(get(recordPath).value(), before);
}

TEST_F(ChangePasswordTest, TheNewPasswordFieldTakesNoMoreThanTheRecordHolds) {
  start_shell();
  open_change_dialog();
  // Typed into both fields, 120 digits are cut to the same 99, so the entries still match and OK
  // accepts them.
  const std::u16string longer(120, u'7');
  type_into(IDC_NEW_PASSWORD, longer);
  type_into(IDC_CONFIRM_PASSWORD, longer);
  EXPECT_EQ(text_of(IDC_NEW_PASSWORD), std::u16string(99, u'7'));
  EXPECT_EQ(text_of(IDC_CONFIRM_PASSWORD), std::u16string(99, u'7'));
  // Filled last and without fill_change, because the new fields had to be read before OK closes
  // the dialog.
  type_into(IDC_PASSWORD, kInitialPassword);
  press_ok();
  EXPECT_EQ(gate(), nullptr);
  EXPECT_TRUE(opens_with(std::u16string(99, u'7')));
}

TEST_F(ChangePasswordTest, CancellingTheSecondDialogKeepsThePasswordButNotTheEvent) {
  start_shell();
  const std::size_t lines = log_lines().size();
  open_change_dialog();
  press_cancel();
  // Checked before opens_with, which passes the first gate again and so would log the event a
  // second time.
  EXPECT_EQ(events_since(lines), std::vector<std::string>{"39 Changed PassWord"});
  EXPECT_TRUE(opens_with(kInitialPassword));
}

}  // namespace
