// The kiosk as an attacker meets it: the device's own standard shell, the
// shell and its bar on the card, five slots (the calculator, File Explorer,
// Internet Explorer, a note for Pocket Word, the control panel), and what an
// attacker can do to it — keys, taps, the bar, the device's own events. After
// every step, breaches() says what of the standard shell shows or who is in
// front that should not be.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/device_fixture.h"

namespace ktest {

class KioskUnderAttack : public KestrumDeviceFixture {
 public:
  static constexpr const char16_t* kRoot = u"\\Storage Card";
  static constexpr const char16_t* kShell = u"\\Storage Card\\kvo\\Kestrum.exe";
  static constexpr const char16_t* kAutorunCopy = u"\\Storage Card\\2577\\autorun.exe";
  static constexpr const char16_t* kBar = u"\\Storage Card\\kvo\\Taskrail.exe";
  static constexpr const char16_t* kRecord = u"\\Storage Card\\kvo\\kestrum.dat";
  static constexpr const char16_t* kLog = u"\\Storage Card\\kvo\\kestrum.log";
  static constexpr const char16_t* kNote = u"\\My Documents\\note.txt";
  static constexpr const char16_t* kInitialPassword = u"80716";
  // The slots' programs, slot 1 first.
  static const std::vector<std::u16string>& slot_paths();

  void SetUp() override {
    KestrumDeviceFixture::SetUp();
    install_kiosk();
    boot_kiosk();
  }
  // The three programs, the record, the reset block and the start-up
  // shortcut on a fresh image, as an installation leaves them.
  void install_kiosk();
  // Boots the device and waits for the launcher.
  void boot_kiosk();
  // The device dropped (nothing it had not written survives) and a new one
  // started over the same image, not yet booted.
  void replace_device() { make_device(); }
  // A fresh image for the next run.
  void wipe_image() {
    device_.reset();
    std::filesystem::remove_all(dir_.path() / "image");
    make_device();
  }

  // Lets the device run as long as the shell's heartbeat and the bar's tick
  // need to answer what a step did.
  void settle() { advance(std::chrono::milliseconds(1500)); }

  // --- What is on the screen ---
  // Every way the kiosk does not hold now; empty when it holds.
  std::vector<std::string> breaches();
  // What is wrong with the event log: a line that is not five quoted
  // fields, a file that ends inside a line.
  std::vector<std::string> log_faults();
  HWND launcher();
  HWND bar() { return find(u"", u"Taskrail"); }
  HWND control(HWND parent, int id);
  bool visible(HWND w);

  // --- What an attacker does ---
  void press(UINT vk);
  void tap_at(int x, int y);
  // A tap on a window's middle; false when there is no such window.
  bool tap(HWND w);
  void type(const std::u16string& text);
  // A menu or toolbar command of the launcher.
  void command(UINT id);
  // Taps the first button of each message box of the shell and the bar
  // (OK, or No where the box asks).
  void answer_message_boxes(int button);
  void kill(const std::u16string& program);
  void shift_clock(std::chrono::seconds by);

  std::uint32_t boots();

  // --- What the administrator does, with the password ---
  // Answers the password dialog ("Lockword") in front.
  void give_password(const std::u16string& password);
  // The configuration sheet opened, its File Explorer box toggled when its
  // page is there, saved with the toolbar's Ok.
  // Each false when a dialog did not come or go as it should; `trouble`
  // then says what was on the screen.
  bool save_configuration(const std::u16string& password);
  bool change_password(const std::u16string& from, const std::u16string& to);
  // "Aplications" from the menu, the slot tapped, `file` of `folder` chosen
  // in "File Open", and the assignment saved.
  bool assign_slot(const std::u16string& password, int slot, const std::u16string& folder, const std::u16string& file);
  std::string trouble;
  // The uninstaller started from the card and its UnInstall tapped.
  void run_uninstaller();

 private:
  bool allowed_process(std::uint32_t pid);
  std::u16string module_of(std::uint32_t pid);
};

}  // namespace ktest
