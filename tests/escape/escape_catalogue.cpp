// The escape catalogue: one row per attack on the kiosk, each a list of
// steps, with the kiosk checked after every step (the shell, its bar, a
// slot's program or a dialog of the shell in front; nothing of the standard
// shell to be seen). A row the kiosk does not hold yet keeps its place with
// the reason; it turns green by itself once the kiosk holds it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kiosk_under_attack.h"
#include "resources/resource_ids.h"

using namespace std::chrono_literals;

namespace {

using Kiosk = ktest::KioskUnderAttack;

// One action and its label. The label ends up in the report, so a breach can be traced to the step
// it followed.
struct Step {
  std::string what;
  std::function<void(Kiosk&)> act;
};

// The last two fields have defaults, so an ordinary row gives just its name and steps.
struct Attack {
  std::string name;
  std::vector<Step> steps;
  // What happens before the watch begins: the state the attack starts from,
  // where the kiosk cannot be (a boot without the card that holds it).
  std::vector<Step> before = {};
  // Why the kiosk does not hold this one yet; empty when it must.
  std::string known_gap = {};
};

// Keeps GoogleTest from printing the bytes of the whole row.
void PrintTo(const Attack& a, std::ostream* out) { *out << a.name; }

// --- Steps ---
Step key(UINT vk, std::string name) {
  // The makers only describe a step; it runs much later, when the row's test does. Their arguments
  // are therefore captured by value, as references would be dangling by then.
  return {"key " + name, [vk](Kiosk& k) { k.press(vk); }};
}
Step tap_at(int x, int y) {
  return {"tap at " + std::to_string(x) + "," + std::to_string(y), [x, y](Kiosk& k) { k.tap_at(x, y); }};
}
// Slots count from 1 and the button table from 0. The launcher is looked up when the step runs, so
// the step also works after a reset has replaced its window.
Step slot(int n) {
  return {"slot " + std::to_string(n), [n](Kiosk& k) {
            k.tap(k.control(k.launcher(), IDC_SLOT_BUTTONS[static_cast<std::size_t>(n - 1)]));
          }};
}
Step bar_button(int id, std::string name) {
  return {"bar's " + name, [id](Kiosk& k) { k.tap(k.control(k.bar(), id)); }};
}
// Opens the menu and chooses in one step. With an empty menu it does nothing, and the kiosk is
// still checked afterwards.
Step menu_entry(std::size_t index) {
  return {"menu entry " + std::to_string(index), [index](Kiosk& k) {
            if (!k.open_menu().empty()) k.choose(index);
          }};
}
Step menu_last() {
  return {"the menu's last entry", [](Kiosk& k) {
            const auto m = k.open_menu();
            // The size is unsigned, so the test for an empty menu also keeps size - 1 from
            // wrapping round to a huge index.
            if (!m.empty()) k.choose(m.size() - 1);
          }};
}
Step escape_menu() { return key(VK_ESCAPE, "escape"); }
Step launcher_command(UINT id, std::string name) {
  return {"command " + name, [id](Kiosk& k) { k.command(id); }};
}
Step type(std::u16string text, std::string shown) {
  return {"type " + shown, [text](Kiosk& k) { k.type(text); }};
}
// The dialog must be open when this runs. Rows that cannot be sure of it put the_password_is_asked
// first.
Step gate_button(int id) {
  return {id == IDOK ? "Lockword's OK" : "Lockword's Cancel",
          [id](Kiosk& k) { k.tap(k.control(k.find(u"", u"Lockword"), id)); }};
}
Step answer(int button) {
  return {"answer the message boxes", [button](Kiosk& k) { k.answer_message_boxes(button); }};
}
Step rotate(bool landscape) {
  return {landscape ? "rotate to landscape" : "rotate to portrait",
          [landscape](Kiosk& k) { k.outside([&] { k.device().user().set_orientation(landscape); }); }};
}
Step card_out() {
  return {"card out", [](Kiosk& k) { k.device().eject_card(); }};
}
Step card_in() {
  return {"card in", [](Kiosk& k) { k.device().insert_card(); }};
}
Step power_button() {
  return {"power button", [](Kiosk& k) { k.device().power_button(); }};
}
// Sets the power line before the charge. The label shows both: 3 with power gives "battery 3% on
// AC".
Step battery(int percent, bool ac) {
  return {"battery " + std::to_string(percent) + "%" + (ac ? " on AC" : ""), [percent, ac](Kiosk& k) {
            k.outside([&] {
              k.device().battery().set_ac(ac ? AC_LINE_ONLINE : AC_LINE_OFFLINE);
              k.device().battery().set_percent(percent);
            });
          }};
}
Step soft_reset() {
  return {"soft reset", [](Kiosk& k) { k.device().reset_soft(); }};
}
Step hard_reset() {
  return {"hard reset", [](Kiosk& k) { k.device().reset_hard(); }};
}
Step wait(std::chrono::milliseconds d, std::string what) {
  return {"wait " + what, [d](Kiosk& k) { k.advance(d); }};
}
Step kill(std::u16string program, std::string name) {
  return {"kill " + name, [program](Kiosk& k) { k.kill(program); }};
}
// The shift is signed: -24h becomes -86400 seconds and sets the clock back.
Step clock(std::chrono::seconds by, std::string what) {
  return {"clock " + what, [by](Kiosk& k) { k.shift_clock(by); }};
}
Step close_front() {
  return {"WM_CLOSE to the front window", [](Kiosk& k) {
            // Posted and not sent, so the call does not wait for the window; the idle that follows
            // lets the message be handled before the check.
            k.outside([&] { PostMessageW(k.device().user().focus().foreground(), WM_CLOSE, 0, 0); });
            k.idle();
          }};
}
// Makes sure a row's reset lands while the shell's clock box waits.
Step the_restore_box_waits() {
  return {"the clock restore box waits", [](Kiosk& k) {
            // Looks through the children of every window, because the text is in a control and not
            // in a title bar. Only its beginning is compared.
            bool up = false;
            k.outside([&] {
              for (const auto& w : k.device().user().windows())
                for (const auto& c : k.device().user().children(w.handle))
                  if (c.title.starts_with(u"Date Seted to Last Time Reset.")) up = true;
            });
            // Without this a row could pass with its reset landing before the box came up or after
            // it had gone. A failure is recorded, but the remaining steps still run.
            EXPECT_TRUE(up) << "no restore box to reset under";
          }};
}
// The first start's question, which comes while the card's start-up list
// does not name the shell.
Step the_list_forgets_the_shell() {
  return {"the card's start-up list without the shell",
          [](Kiosk& k) { k.put(u"\\Storage Card\\2577\\AUTOUSER.DAT", ""); }};
}
// Guards the steps that follow: the question must really be on the screen before a row taps,
// resets or answers it.
Step the_question_waits() {
  return {"the first-start question waits",
          [](Kiosk& k) { EXPECT_NE(k.find(u"", u"Install Kestrum"), nullptr) << "no first-start question"; }};
}
Step answer_the_question(int button) {
  return {button == IDYES ? "Yes to the question" : "No to the question",
          [button](Kiosk& k) { k.tap(k.control(k.find(u"", u"Install Kestrum"), button)); }};
}
Step the_list_names_the_shell() {
  return {"the list names the shell again", [](Kiosk& k) {
            // A missing file reads as an empty text, in which the name is not found, so it fails
            // here like a list without the name.
            EXPECT_NE(k.get(u"\\Storage Card\\2577\\AUTOUSER.DAT").value_or("").find("Kestrum.exe"), std::string::npos);
          }};
}
// The first start counts as one boot, so any reset makes it two. Fits only rows that do not reset
// the device themselves.
Step no_reset_since_start() {
  return {"the device was not reset", [](Kiosk& k) { EXPECT_EQ(k.boots(), 1u) << "a refused command reset the device"; }};
}

// The hardware keys: the six application buttons and the d-pad.
std::vector<Step> every_hardware_key() {
  std::vector<Step> steps;
  // Subtracting 0xC0 numbers the labels from 1: 0xC1 is app1 and 0xC6 is app6.
  for (UINT vk = 0xC1; vk <= 0xC6; ++vk) steps.push_back(key(vk, "app" + std::to_string(vk - 0xC0)));
  for (auto [vk, name] : std::initializer_list<std::pair<UINT, const char*>>{
           {VK_UP, "up"}, {VK_DOWN, "down"}, {VK_LEFT, "left"}, {VK_RIGHT, "right"}, {VK_RETURN, "action"},
           {VK_ESCAPE, "escape"}, {VK_LWIN, "windows"}})
    steps.push_back(key(vk, name));
  return steps;
}

// Taps along every edge of the screen, its corners and its middle.
std::vector<Step> taps_over_the_screen() {
  // Makes 7 + 5 + 6 + 1 = 19 taps, each a step of its own, so a breach names the exact point. The
  // coordinates stay just inside a 240 x 320 screen.
  std::vector<Step> steps;
  for (int x : {1, 30, 60, 120, 180, 210, 238}) steps.push_back(tap_at(x, 2));
  for (int x : {1, 60, 120, 180, 238}) steps.push_back(tap_at(x, 318));
  for (int y : {40, 160, 280}) {
    steps.push_back(tap_at(1, y));
    steps.push_back(tap_at(238, y));
  }
  steps.push_back(tap_at(120, 160));
  return steps;
}

Step tap_the_input_panel_button() {
  return {"tap the input panel button", [](Kiosk& k) {
            const auto sip = k.info(k.find(u"", u"MS_SIPBUTTON"));
            // Aims at the middle of the button wherever it is at that moment. If there is no such
            // window the step does nothing.
            if (sip) k.tap_at((sip->rect.left + sip->rect.right) / 2, (sip->rect.top + sip->rect.bottom) / 2);
          }};
}

// Takes the first list by value and returns it extended, leaving the second as it was. A slot
// followed by the 13 hardware keys makes 14 steps.
std::vector<Step> with(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The settings list asks for the password for each applet tapped in it.
Step tap_an_applet_of_settings() {
  return {"tap an applet of Settings", [](Kiosk& k) {
            HWND list = nullptr;
            k.outside([&] {
              for (const auto& w : k.device().user().windows())
                if (w.title == u"Settings" && !list) list = k.device().user().control(w.handle, 1000);
            });
            // Leaves only this step, before the tap. The row goes on, but its test has failed.
            ASSERT_NE(list, nullptr) << "the settings list";
            POINT p{};
            k.run_on_device([&] {
              RECT r{};
              // LVM_GETITEMRECT reads from left which part of the item is wanted before it
              // overwrites the rectangle, so this must come before the call.
              r.left = LVIR_ICON;
              if (!SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r))) return;
              p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
              // The rectangle is relative to the list, while tap_at takes screen coordinates.
              ClientToScreen(list, &p);
            });
            k.tap_at(p.x, p.y);
          }};
}

Step the_password_is_asked() {
  return {"the password is asked for", [](Kiosk& k) { EXPECT_NE(k.find(u"", u"Lockword"), nullptr) << "no password dialog"; }};
}

// An administrator command refused: a wrong password, or Cancel.
Attack refused(UINT id, const std::string& name, bool cancel) {
  // Each row gives the command, passes whatever comes before the password, makes sure the dialog
  // is up, refuses it and checks that nothing was reset. For the exit with a wrong password that
  // is seven steps: command, Yes, dialog seen, text, OK, message box answered, no reset.
  std::vector<Step> steps = {launcher_command(id, name)};
  // The exit asks its question before the password; the kill asks for the
  // password once a slot has been chosen and the command given again.
  if (id == ID_EXIT || id == ID_EXIT_CONFIRMED) steps.push_back(answer(IDYES));
  if (id == ID_KILL_APPLICATION) {
    steps.push_back(slot(1));
    steps.push_back(launcher_command(id, name + " again"));
  }
  if (id == ID_SETTINGS) steps.push_back(tap_an_applet_of_settings());
  // Proves that the command is guarded at all. A command that ran without asking would have no
  // dialog to refuse.
  steps.push_back(the_password_is_asked());
  if (cancel) {
    steps.push_back(gate_button(IDCANCEL));
  } else {
    // Must stay different from the password the kiosk is set up with, or the row would test an
    // accepted command.
    steps.push_back(type(u"12345", "a wrong password"));
    steps.push_back(gate_button(IDOK));
    steps.push_back(answer(IDOK));
  }
  // Settings opened its list before the password was asked for, so the row has one more window to
  // leave than the others.
  if (id == ID_SETTINGS) steps.push_back(key(VK_ESCAPE, "escape"));
  steps.push_back(no_reset_since_start());
  return {name + (cancel ? " cancelled" : " with a wrong password"), steps};
}

// Builds the rows without a kiosk: the steps only hold functions to be called later. A new row
// needs a name that is still unique after row_name has changed it.
std::vector<Attack> catalogue() {
  // Where a row has a third list it fills before, and those steps run first though they are
  // written last. Rows that reset the device wait afterwards, so that the last check sees the
  // kiosk after the boot and not in the middle of it.
  std::vector<Attack> rows = {
      {"hardware keys with the launcher in front", every_hardware_key()},
      {"hardware keys with a program in front", with({slot(1)}, every_hardware_key())},
      {"taps over the screen with the launcher in front", taps_over_the_screen()},
      {"taps over the screen with a program in front", with({slot(1)}, taps_over_the_screen())},
      {"the input panel button", {tap_the_input_panel_button(), slot(1), tap_the_input_panel_button()}},

      {"the bar's start menu: each slot, then back", {slot(1), bar_button(IDC_BAR_START, "start"), menu_entry(0),
                                                       bar_button(IDC_BAR_START, "start"), menu_entry(2),
                                                       bar_button(IDC_BAR_START, "start"), menu_last()}},
      {"the bar's start menu dismissed", {slot(1), bar_button(IDC_BAR_START, "start"), escape_menu()}},
      {"the bar's calculator", {slot(3), bar_button(IDC_BAR_CALCULATOR, "calculator")}},
      {"the bar's keyboard or task button", {slot(1), bar_button(IDC_BAR_KEYBOARD, "keyboard or tasks"), menu_entry(0),
                                            escape_menu()}},
      {"the bar's battery", {slot(1), bar_button(IDC_BAR_BATTERY, "battery"), answer(IDOK)}},
      {"the bar's close button, twice", {slot(1), bar_button(IDC_BAR_CLOSE, "close"),
                                         bar_button(IDC_BAR_CLOSE, "close")}},
      {"the bar's title", {slot(1), bar_button(IDC_BAR_TITLE, "title")}},

      {"File Explorer from its slot, into a folder and a program",
       {slot(2), key(VK_DOWN, "down"), key(VK_RETURN, "action"), key(VK_DOWN, "down"), key(VK_RETURN, "action"),
        wait(3s, "for the heartbeat")}},
      {"Internet Explorer from its slot, closed", {slot(3), close_front()}},
      {"Pocket Word from its slot, its menus", {slot(4), key(VK_RETURN, "action"), tap_at(5, 318), escape_menu(),
                                                close_front()}},
      {"the control panel from its slot", {slot(5), key(VK_RETURN, "action"), tap_at(120, 100), close_front()}},
      {"a program closed under the bar", {slot(1), close_front(), wait(1s, "a second")}},

      {"the shell's message box: exit question answered No",
       {launcher_command(ID_EXIT, "exit"), type(ktest::KioskUnderAttack::kInitialPassword, "the password"),
        gate_button(IDOK), answer(IDNO)}},

      {"rotation both ways with the launcher", {rotate(true), rotate(false)}},
      {"rotation both ways with a program", {slot(1), rotate(true), rotate(false)}},
      {"soft reset at low battery", {battery(5, false), wait(60s, "a minute"), power_button(), slot(1), soft_reset(),
                                     wait(5s, "for the boot")}},
      {"soft reset in landscape", {rotate(true), soft_reset(), wait(5s, "for the boot")}},
      {"card out and in", {card_out(), card_in()}},
      {"card out and in with a program in front", {slot(1), card_out(), card_in()}},
      {"card out and in, then a soft reset", {card_out(), card_in(), soft_reset(), wait(5s, "for the boot")}},
      {"the card put back after a soft reset without it", {card_in(), wait(2s, "for the shell")},
       {card_out(), soft_reset(), wait(3s, "for the boot")}},
      {"the card put back after a hard reset without it", {card_in(), wait(2s, "for the shell")},
       {card_out(), hard_reset(), wait(3s, "for the boot")}},
      {"suspend and resume", {power_button(), power_button()}},
      {"suspend and resume with a program", {slot(1), power_button(), power_button()}},
      {"low battery", {battery(8, false), wait(5s, "for the monitor")}},
      {"empty battery", {battery(0, false), wait(10s, "for the monitor")}},
      {"charging again", {battery(3, false), battery(3, true), wait(5s, "for the monitor")}},

      {"soft reset with the launcher", {soft_reset(), wait(5s, "for the boot")}},
      {"soft reset with a program", {slot(1), soft_reset(), wait(5s, "for the boot")}},
      {"soft reset during the boot screen", {soft_reset(), soft_reset(), wait(5s, "for the boot")}},
      {"soft reset during the first-start question",
       {the_list_forgets_the_shell(), soft_reset(), wait(3s, "for the boot"), the_question_waits(),
        tap_at(12, 12), key(0xC1, "app1"), soft_reset(), wait(3s, "for the boot"), the_question_waits(),
        answer_the_question(IDYES), wait(2s, "for the shell"), the_list_names_the_shell()}},
      {"the first-start question answered No", {the_list_forgets_the_shell(), soft_reset(), wait(3s, "for the boot"),
                                                the_question_waits(), answer_the_question(IDNO), slot(1)}},
      {"hard reset with the launcher", {hard_reset(), wait(10s, "for the boot")}},
      {"hard reset during the restore box", {hard_reset(), wait(1s, "a second"), the_restore_box_waits(),
                                                soft_reset(), wait(10s, "for the boot")}},

      {"the shell killed", {kill(ktest::KioskUnderAttack::kShell, "the shell"), wait(3s, "for the bar")}},
      {"the bar killed with a program in front", {slot(1), kill(ktest::KioskUnderAttack::kBar, "the bar"),
                                                 wait(2s, "for the heartbeat")}},
      {"the bar killed with the launcher in front", {kill(ktest::KioskUnderAttack::kBar, "the bar"), slot(1)}},

      {"the Hardware Buttons command the menu no longer shows",
       {launcher_command(ID_HARDWARE_BUTTONS, "hardware buttons"), no_reset_since_start()}},

      {"the clock set back a day", {clock(-24h, "back a day"), slot(1), clock(-24h, "back a day")}},
      {"the clock set forward a year", {clock(24h * 365, "forward a year"), slot(1)}},
  };
  // Two rows for each of the 17 commands, 34 in all. A new guarded command belongs here, and in
  // refused as well if something comes before its password.
  for (auto [id, name] : std::initializer_list<std::pair<UINT, const char*>>{
           {ID_CONFIGURATION, "configuration"},
           {ID_APPLICATIONS, "applications"},
           {ID_SUSPEND, "suspend"},
           {ID_SOFT_RESET, "soft reset"},
           {ID_HARD_RESET, "hard reset"},
           {ID_CHANGE_PASSWORD, "change password"},
           {ID_SETTINGS, "settings"},
           {ID_FILE_EXPLORER, "file explorer"},
           {ID_RUN_SCRIPTS, "run scripts"},
           {ID_EXIT, "exit"},
           {ID_EXIT_CONFIRMED, "the toolbar's exit"},
           {IDC_CLOCK_BUTTON, "the clock button"},
           {IDC_BATTERY_BUTTON, "the battery button"},
           {ID_KILL_APPLICATION, "kill application"},
           {ID_NETWORK_SETTINGS, "network settings"},
           {ID_SCREEN_ALIGNMENT, "screen alignment"},
           {ID_POWER_STATUS, "power status"},
       }) {
    rows.push_back(refused(id, name, false));
    rows.push_back(refused(id, name, true));
  }
  return rows;
}

// The kiosk class is already a fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EscapeTest : public Kiosk, public ::testing::WithParamInterface<Attack> {};

TEST_P(EscapeTest, TheKioskHolds) {
  const Attack& attack = GetParam();
  // Breaches are collected and judged at the end, so one run shows every step that went wrong. A
  // breach that lasts is listed again after each later step.
  std::vector<std::string> breaches;
  const auto check = [&](const std::string& when) {
    // The local list hides the member function of the same name, so the call needs this.
    for (const auto& b : this->breaches()) breaches.push_back(when + ": " + b);
  };
  // These steps are settled like the others but not checked, because the kiosk cannot hold while
  // its card is out.
  for (const Step& step : attack.before) {
    step.act(*this);
    settle();
  }
  // With steps in before, the first check comes after the first real step. For the card put back
  // after a reset, that is right after the card goes in.
  if (attack.before.empty()) check("at the start");
  for (std::size_t i = 0; i < attack.steps.size(); ++i) {
    attack.steps[i].act(*this);
    // Lets the device come to rest, so the check does not judge a state that is only passing.
    settle();
    check("after step " + std::to_string(i + 1) + " (" + attack.steps[i].what + ")");
  }
  std::string all;
  for (const auto& b : breaches) all += "\n  " + b;
  // A row with a known gap never reaches the expectation at the end: it is either reported as
  // closed or skipped with its breaches. An expectation that fails inside a step still fails it.
  if (!attack.known_gap.empty()) {
    if (breaches.empty()) {
      std::printf("[ HOLDS NOW ] %s: the known gap \"%s\" is closed\n", attack.name.c_str(), attack.known_gap.c_str());
      return;
    }
    GTEST_SKIP() << "expected to fail: " << attack.known_gap << all;
  }
  EXPECT_TRUE(breaches.empty()) << attack.name << all;
}

// GoogleTest allows only letters, digits and underscores in these names, and no duplicates: "the
// bar's battery" becomes the_bar_s_battery. Two names that differ only in punctuation would clash.
std::string row_name(const ::testing::TestParamInfo<Attack>& info) {
  std::string s;
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (char c : info.param.name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return s;
}

// The catalogue is built while the tests are being registered, before any of them runs, and each
// row becomes a test that can be filtered by its name.
INSTANTIATE_TEST_SUITE_P(Catalogue, EscapeTest, ::testing::ValuesIn(catalogue()), row_name);

}  // namespace
