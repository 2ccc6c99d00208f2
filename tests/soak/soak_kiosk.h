// The kiosk of the soak: the kiosk under attack, behind a kdevice control
// socket so that kestrum-syncd reaches it as it reaches a real one, used at
// random by the user, the administrator and the desktop's server, with the
// invariants that must hold after every step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/config_record.h"
#include "control_server.h"
#include "device_host.h"
#include "kiosk_under_attack.h"
#include "syncd_server.h"

namespace ksoak {

class SoakKiosk : public ktest::KioskUnderAttack {
 public:
  // Every random choice of a run comes from `useSeed`; `threadSeed` is the
  // device's own choice among ready threads (0 keeps their fixed order).
  SoakKiosk(std::uint64_t useSeed, std::uint64_t threadSeed);

  void SetUp() override;
  void TearDown() override;

  struct Use {
    const char* name;
    int weight;
    std::function<void()> act;
  };
  std::vector<Use> uses();
  int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

  // Every way the kiosk does not stand as it should after `pause` of use.
  std::vector<std::string> invariant_faults(std::chrono::seconds pause);

  struct Footprint {
    std::size_t handles = 0, windows = 0, processes = 0, sockets = 0, memory = 0;
  };
  Footprint footprint();

  // What the run did, for its last line.
  struct Tally {
    int saves = 0, sessions = 0, updates = 0, hardResets = 0, secondReports = 0;
  };
  const Tally& tally() const { return tally_; }
  // The visible windows front to back with their texts, for a failure's report.
  std::string screen();

 private:
  // --- The administrator ---
  // The launcher in front of an awake device, as the administrator starts
  // each command; false when it cannot be brought there.
  bool ready_for_the_administrator();
  void answer_password_dialog(const std::vector<std::pair<int, std::u16string>>& fields);
  // A tap on `w` when the user can reach it: on the screen and not covered.
  bool tap_reachable(HWND w);
  void change_configuration();
  void change_the_password();
  // The record on the card now, when it is whole.
  std::optional<ConfigRecord> record_now();
  // Compares the record after an administrator's step with what it should
  // hold (with the hash of `password`, when one is given); a reset during the
  // step may have kept the old one. True when the new record is saved.
  bool expect_saved(ConfigRecord wanted, const std::u16string* password, std::uint32_t bootsBefore, const char* step);

  // --- The desktop's server ---
  // The device in its cradle: a session with kestrum-syncd, from the
  // device's report to the end marker, with work files going up and the
  // outbox's files coming down; `update` adds an update to the outbox.
  void synchronise(bool update);
  std::vector<int> events_since(std::size_t logBytes);
  bool update_pending();
  void check_installed_update();

  // --- The user ---
  bool launcher_in_front() { return launcher() && foreground() == launcher(); }
  void back_to_launcher();
  // Escape out of any pop-up menu open on the screen.
  void close_menus();
  // OK on the message boxes of the shell and the bar, and on the device's own;
  // No on the shell's questions.
  void answer_messages();
  // A message box of the shell waits for the user.
  bool shell_asks();
  void wake();
  // The device awake on external power, for a while at the cradle or in the
  // administrator's hands.
  void on_the_charger();
  bool suspended();
  bool expected_program(const std::u16string& module);


  std::mt19937_64 random_;
  std::unique_ptr<kp::emulator::DeviceHost> host_;
  std::unique_ptr<kp::emulator::ControlServer> control_;
  std::unique_ptr<SyncdServer> syncd_;
  std::u16string password_ = kInitialPassword;
  ConfigRecord::Bytes saved_{};  // the record as last saved
  std::size_t logLines_ = 0;
  std::vector<std::string> faults_;  // found by a step itself
  Tally tally_;

  struct Update {
    int number = 0;
    std::string notes;
    std::optional<std::string> bar;  // a new bar came with it
    std::chrono::seconds awake{0};   // the device's awake time since it came
  };
  std::optional<Update> update_;
};

}  // namespace ksoak
