// The slot assignment on the real shell: "Aplications" behind the password,
// every slot tappable, a tap opening the browser, Save and Cancel bringing
// the menu bar back and the grid from the record.
#include <gtest/gtest.h>

#include <string>

#include "browser_driver.h"
#include "launcher_driver.h"
#include "resources/resource_ids.h"
#include "shell/launcher_fixture.h"

namespace {

// Slot k starts at byte 196 + 516 * (k - 1) of the record, so slot 7 starts at 3292 and the twelve
// slots end at 6388. Within a slot the path takes 254 two-byte characters, 508 bytes, followed by
// the kiosk value at 508 and the hide value at 512, four bytes each.
constexpr std::size_t kSlotBytes = 516, kSlotsAt = 196;

// The tests work on the assignment from both ends: the two drivers tap through the bar and the
// browser as a user would, while the stored_ helpers read the record's raw bytes. Choices are held
// by the running shell until Save writes them, so a test looks at captions before Save and at the
// record after it.
class SlotAssignmentTest : public ktest::LauncherFixture {
 protected:
  ktest::BrowserDriver ui{*this};
  ktest::LauncherDriver bar{*this};

  void enter_assignment(const std::u16string& password = u"80716") { bar.run_guarded(u"Aplications", password); }
  void tap(HWND w) { bar.tap(w); }
  // Slots are numbered from 1 in the tests and in their captions, the array from 0.
  HWND slot(int k) { return control(launcher(), IDC_SLOT_BUTTONS[k - 1]); }
  // The browser a tap on slot k opens.
  void open_slot(int k) {
    tap(slot(k));
    // A failed ASSERT leaves this helper but not the test that called it, which runs on with its
    // next step.
    ASSERT_NE(ui.browser(), nullptr) << "slot " << k << " opens the browser";
  }

  // A missing record reads as empty text, so the later comparisons fail instead of the read.
  std::string record() { return get(recordPath).value_or(""); }
  std::u16string stored_path(const std::string& bytes, int k) {
    return text_at(bytes, kSlotsAt + kSlotBytes * static_cast<std::size_t>(k - 1), 254);
  }
  DWORD stored_kiosk(const std::string& bytes, int k) {
    return dword_at(bytes, kSlotsAt + kSlotBytes * static_cast<std::size_t>(k - 1) + 508);
  }
  DWORD stored_hide(const std::string& bytes, int k) {
    return dword_at(bytes, kSlotsAt + kSlotBytes * static_cast<std::size_t>(k - 1) + 512);
  }

  const std::vector<std::u16string> normalBar = {u"Menu", u"32821", u"32822", u"32830", u"32788", u"32807", u"32796"};
  const std::vector<std::u16string> assignmentBar = {u"32785", u"32786"};
};

TEST_F(SlotAssignmentTest, TheModeShowsEverySlotAndCancelRestoresTheStoredOnes) {
  configure_slots({{1, u"\\Windows\\calc.exe"}});
  // The whole record is kept, so the comparison after Cancel covers every byte and not just the
  // slots.
  const std::string before = record();
  start_shell();
  EXPECT_EQ(bar.bar_entries(), normalBar);
  EXPECT_FALSE(info(slot(2))->visible);

  enter_assignment();
  EXPECT_EQ(bar.bar_entries(), assignmentBar) << "the menu is gone while the mode lasts";
  for (int k = 1; k <= 12; ++k) {
    EXPECT_TRUE(info(slot(k))->visible) << k;
    EXPECT_TRUE(info(slot(k))->enabled) << k;
  }
  EXPECT_EQ(info(slot(2))->title, u"App2");
  const auto lines = log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"37\""), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("Config Applications"), std::string::npos);

  open_slot(2);
  ui.choose(u"\\Windows\\", u"pword.exe");
  // The caption changes as soon as the file is chosen, though nothing is stored yet. Cancel
  // therefore has to put App2 back as well as hide the slot.
  EXPECT_EQ(info(slot(2))->title, u"pword ");
  bar.tap_tool(ID_CANCEL_SLOTS);
  EXPECT_EQ(record(), before) << "Cancel writes nothing";
  EXPECT_EQ(bar.bar_entries(), normalBar);
  EXPECT_FALSE(info(slot(2))->visible);
  EXPECT_EQ(info(slot(2))->title, u"App2");
  EXPECT_TRUE(info(slot(1))->visible);

  // Back in the normal state a slot launches again.
  tap(slot(1));
  advance(std::chrono::milliseconds(500));
  EXPECT_EQ(instances(u"\\Windows\\calc.exe"), 1);
}

TEST_F(SlotAssignmentTest, AWrongPasswordKeepsTheLauncherAsItIs) {
  start_shell();
  bar.run_guarded(u"Aplications", u"12345");
  const HWND refusal = KestrumDeviceFixture::message_box(u"Incorrect PassWord");
  ASSERT_NE(refusal, nullptr);
  tap(control(refusal, IDOK));
  const HWND gate = find(u"", u"Lockword");
  ASSERT_NE(gate, nullptr) << "the dialog stays for another try";
  tap(control(gate, IDCANCEL));
  EXPECT_EQ(find(u"", u"Lockword"), nullptr);
  EXPECT_EQ(bar.bar_entries(), normalBar);
  EXPECT_FALSE(info(slot(1))->visible);
  const auto lines = log_lines();
  // An empty log passes too, and testing for it first keeps back() from being called on an empty
  // list.
  EXPECT_TRUE(lines.empty() || lines.back().find("Config Applications") == std::string::npos) << "nothing logged";
}

TEST_F(SlotAssignmentTest, SaveWithoutTouchingKeepsEveryPathAndEachHideChoice) {
  configure_slots({{1, u"\\Windows\\calc.exe"}, {7, u"\\My Documents\\notes.txt"}});
  // Slot 7 was saved by a browser that offered the hide choice.
  std::string bytes = record();
  // Byte 196 + 516 * 6 + 512 = 3804 is the lowest byte of slot 7's hide value, so setting it to 1
  // makes the stored number 1.
  bytes[kSlotsAt + kSlotBytes * 6 + 512] = 1;
  put(recordPath, bytes);
  put(u"\\My Documents\\notes.txt", "notes");
  start_shell();
  enter_assignment();
  bar.tap_tool(ID_SAVE_SLOTS);

  const std::string saved = record();
  ASSERT_EQ(saved.size(), 10700u);
  EXPECT_EQ(stored_path(saved, 1), u"\\Windows\\calc.exe");
  EXPECT_EQ(stored_path(saved, 7), u"\\My Documents\\notes.txt");
  // The value is 1 for the empty slots as well, not just for the two with a path.
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(stored_kiosk(saved, k), 1u) << "no style was chosen for slot " << k;
  EXPECT_EQ(stored_hide(saved, 7), 1u) << "the stored choice stands";
  EXPECT_EQ(stored_hide(saved, 1), 0u);
  // Together the two comparisons cover the bytes before 196 and those from 6388 on, which Save has
  // to carry over unchanged.
  EXPECT_EQ(saved.substr(0, kSlotsAt), bytes.substr(0, kSlotsAt)) << "nothing else changes";
  EXPECT_EQ(saved.substr(kSlotsAt + 12 * kSlotBytes), bytes.substr(kSlotsAt + 12 * kSlotBytes));
  EXPECT_EQ(bar.bar_entries(), normalBar);
  EXPECT_TRUE(info(slot(7))->visible);
  EXPECT_FALSE(info(slot(2))->visible);
}

TEST_F(SlotAssignmentTest, AnEmptyChoiceThenSaveEmptiesTheSlot) {
  configure_slots({{1, u"\\Windows\\calc.exe"}, {3, u"\\Windows\\pword.exe"}});
  start_shell();
  enter_assignment();
  open_slot(3);
  // The action key accepts the browser with no file chosen.
  press(VK_RETURN);
  ASSERT_EQ(ui.browser(), nullptr);
  // With its path gone the slot falls back to its numbered caption, and it stays on show until
  // Save brings the grid back.
  EXPECT_EQ(info(slot(3))->title, u"App3");
  bar.tap_tool(ID_SAVE_SLOTS);
  const std::string saved = record();
  EXPECT_EQ(stored_path(saved, 3), u"");
  EXPECT_EQ(stored_path(saved, 1), u"\\Windows\\calc.exe");
  EXPECT_FALSE(info(slot(3))->visible) << "the grid hides the emptied slot";
  EXPECT_FALSE(info(slot(3))->enabled);
}

TEST_F(SlotAssignmentTest, ChoicesGetTheirCaptionsAndAreStoredWithTheirStyle) {
  put(u"\\Program Files\\VeryLongProgramName.exe", "program");
  start_shell();
  enter_assignment();
  open_slot(4);
  ui.choose(u"\\Program Files\\", u"VeryLongProgramName.exe");
  // The caption drops the extension and puts a space after the first 14 letters: VeryLongProgra,
  // then mName. A shorter name such as pword gets the space at its end.
  EXPECT_EQ(info(slot(4))->title, u"VeryLongProgra mName");
  // A browser cancelled leaves the slot's choice as it was.
  open_slot(4);
  ui.tap_bar(ID_FILE_OPEN_CANCEL);
  EXPECT_EQ(info(slot(4))->title, u"VeryLongProgra mName");
  bar.tap_tool(ID_SAVE_SLOTS);
  const std::string saved = record();
  EXPECT_EQ(stored_path(saved, 4), u"\\Program Files\\VeryLongProgramName.exe");
  // Choosing a file without a style stores the same 1 that an untouched slot gets.
  EXPECT_EQ(stored_kiosk(saved, 4), 1u) << "the browser's style -1 is not \"0\"";
  EXPECT_EQ(stored_hide(saved, 4), 0u);
  EXPECT_TRUE(info(slot(4))->visible);
  EXPECT_EQ(info(slot(4))->title, u"VeryLongProgra mName");
}

TEST_F(SlotAssignmentTest, APathLongerThanASlotHoldsIsRefused) {
  // Five folders of 48 letters and a file: 256 characters in all.
  std::u16string folder = u"\\";
  for (char16_t c : std::u16string(u"abcde")) folder += std::u16string(48, c) + u"\\";
  const std::u16string file = u"toolong.exe";
  // Checks the test's own premise: a slot has room for 254 characters, which leaves 253 for the
  // path when one is kept for the terminating zero.
  ASSERT_GT((folder + file).size(), 253u);
  put(folder + file, "program");
  configure_slots({{2, u"\\Windows\\calc.exe"}});
  start_shell();
  enter_assignment();
  open_slot(2);
  ui.choose(folder, file);
  std::u16string text;
  const HWND box = message_box(text);
  ASSERT_NE(box, nullptr) << "the administrator is told";
  EXPECT_EQ(text, u"The path is too long for an application slot.");
  tap(control(box, IDOK));
  // The refusal comes at the choice and not at Save, so the slot still has its earlier path, and
  // the Save that follows writes that one again.
  EXPECT_EQ(info(slot(2))->title, u"calc ") << "the slot keeps what it had";
  bar.tap_tool(ID_SAVE_SLOTS);
  EXPECT_EQ(stored_path(record(), 2), u"\\Windows\\calc.exe");
}

}  // namespace
