// battery, ac, card, power, suspend, wake, reset, state.
#include "device_session.h"
#include "handler_table.h"
#include "words.h"

namespace kp::emulator {

namespace {

// Compares the whole byte, not single bits; a value that equals none of the named constants is
// printed as its decimal number.
std::string flag_name(BYTE flag) {
  switch (flag) {
    case BATTERY_FLAG_HIGH: return "high";
    case BATTERY_FLAG_LOW: return "low";
    case BATTERY_FLAG_CRITICAL: return "critical";
    case BATTERY_FLAG_CHARGING: return "charging";
    case BATTERY_FLAG_NO_BATTERY: return "no battery";
    case BATTERY_FLAG_UNKNOWN: return "unknown";
    default: return std::to_string(flag);
  }
}

// Three forms share this handler: "none" takes the battery out, any other word sets a charge, and
// no word prints percent, flag and ac.
Reply battery(DeviceSession& s, const Arguments& a, const std::string&) {
  power::Battery& b = s.device().battery();
  // Has to come before the parse below, since "none" is a word for the battery itself and not a
  // charge.
  if (a.count() == 1 && a.at(0) == "none") {
    s.on_device([&] { b.set_present(false); });
    return Reply::ok();
  }
  if (a.count() == 1) {
    const auto percent = parse_percent(a.at(0)).value;
    bool ok = false;
    s.on_device([&] {
      // The battery goes back in before the charge is set, because a charge given after "battery
      // none" also returns the battery.
      b.set_present(true);
      ok = b.set_percent(percent);
    });
    if (!ok) return Reply::fail("battery: the device refused " + a.at(0));
    return Reply::ok();
  }
  std::optional<int> percent;
  BYTE flag = 0, ac = 0;
  // One call reads all three values, so the printed lines describe the battery at one point rather
  // than across several calls.
  s.on_device([&] {
    percent = b.percent();
    flag = b.flag();
    ac = b.ac_line();
  });
  // An empty percent means the charge is not known and prints as "unknown".
  return Reply::ok("percent " + (percent ? std::to_string(*percent) : std::string("unknown")) + "\nflag " +
                   flag_name(flag) + "\nac " + std::string(ac_line_name(ac)) + "\n");
}

Reply ac(DeviceSession& s, const Arguments& a, const std::string&) {
  // The command's check uses the same parser, so the fallback stands in only for a word that check
  // would already have turned away.
  const BYTE line = parse_ac_line(a.at(0)).value_or(AC_LINE_UNKNOWN);
  bool ok = false;
  s.on_device([&] { ok = s.device().battery().set_ac(line); });
  if (!ok) return Reply::fail("ac: the device refused " + a.at(0));
  return Reply::ok();
}

Reply card(DeviceSession& s, const Arguments& a, const std::string&) {
  bool inserted = false;
  s.on_device([&] {
    // Through the card's autorun, as a card taken out or put in is.
    if (a.count() == 1) {
      if (a.at(0) == "eject") {
        s.device().card().eject_card();
      } else {
        s.device().card().insert_card();
      }
    }
    // Read on every path but printed only for a bare "card"; eject and insert answer with an empty
    // success.
    inserted = s.device().storage().card_inserted();
  });
  if (a.count() == 1) return Reply::ok();
  return Reply::ok(inserted ? "inserted\n" : "ejected\n");
}

Reply power_button(DeviceSession& s, const Arguments&, const std::string&) {
  s.on_device([&] { s.device().power().power_button(); });
  return Reply::ok();
}

Reply suspend(DeviceSession& s, const Arguments&, const std::string&) {
  s.on_device([&] { s.device().power().suspend(); });
  return Reply::ok();
}

Reply wake(DeviceSession& s, const Arguments&, const std::string&) {
  bool resumed = false;
  s.on_device([&] { resumed = s.device().power().resume(); });
  // resume reports false when there was nothing to resume, and that becomes the command's failure.
  if (!resumed) return Reply::fail("wake: the device is not suspended");
  return Reply::ok();
}

std::string path_name(power::ResetPath path) {
  switch (path) {
    case power::ResetPath::ExitWindowsEx: return "ExitWindowsEx";
    case power::ResetPath::SetSystemPowerState: return "SetSystemPowerState";
    case power::ResetPath::KernelIoControl: return "KernelIoControl";
  }
  // The switch has no default, so a compiler that checks enum switches can point out a new
  // ResetPath; this return covers values outside the enum.
  return "unknown";
}

Reply reset_requests(DeviceSession& s) {
  std::string out;
  s.on_device([&] {
    // A request marked clean is shown as hard. Each line reads path, kind, result, for example
    // "KernelIoControl soft refused".
    for (const power::ResetRequest& r : s.device().power().reset_requests())
      out += path_name(r.path) + (r.clean ? " hard " : " soft ") + (r.accepted ? "accepted\n" : "refused\n");
  });
  return Reply::ok(out);
}

// "requests" and "refuse" return early because neither restarts anything; only the remaining words
// go on to request_reset.
Reply reset(DeviceSession& s, const Arguments& a, const std::string&) {
  if (a.at(0) == "requests") return reset_requests(s);
  if (a.at(0) == "refuse") {
    s.on_device([&] { s.device().power().refuse_next_reset(); });
    return Reply::ok();
  }
  // Anything but "hard" means soft here, which holds only because the check admits no other word
  // this far.
  const auto kind = a.at(0) == "hard" ? power::ResetKind::Hard : power::ResetKind::Soft;
  bool requested = false;
  s.on_device([&] { requested = s.device().power().request_reset(kind); });
  // The device may decline the request, and the client then gets a failure instead of a success
  // for a reset it did not cause.
  if (!requested) return Reply::fail("reset: a reset is already on its way");
  return Reply::ok();
}

Reply state(DeviceSession& s, const Arguments&, const std::string&) {
  bool suspended = false, clean = false, refuse = false;
  // All three flags are taken in one call so that they belong together in the answer.
  s.on_device([&] {
    suspended = s.device().power().suspended();
    clean = s.device().power().clean_reboot_pending();
    refuse = s.device().power().next_reset_refused();
  });
  return Reply::ok(std::string("power ") + (suspended ? "suspended" : "running") + "\nnext-reset " +
                   (clean ? "hard" : "soft") + "\nrefuse-reset " + (refuse ? "yes" : "no") + "\n");
}

}  // namespace

// The names must equal those given in add_power_commands, since the name is all that ties a
// handler to its declaration.
void add_power_handlers(HandlerTable& t) {
  t.add("battery", battery);
  t.add("ac", ac);
  t.add("card", card);
  t.add("power", power_button);
  t.add("suspend", suspend);
  t.add("wake", wake);
  t.add("reset", reset);
  t.add("state", state);
}

}  // namespace kp::emulator
