// battery, ac, card.
#include "device_session.h"
#include "handler_table.h"
#include "words.h"

namespace kp::emulator {

namespace {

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

Reply battery(DeviceSession& s, const Arguments& a, const std::string&) {
  power::Battery& b = s.device().battery();
  if (a.count() == 1) {
    const auto percent = parse_percent(a.at(0)).value;
    bool ok = false;
    s.on_device([&] { ok = b.set_percent(percent); });
    if (!ok) return Reply::fail("battery: the device refused " + a.at(0));
    return Reply::ok();
  }
  std::optional<int> percent;
  BYTE flag = 0, ac = 0;
  s.on_device([&] {
    percent = b.percent();
    flag = b.flag();
    ac = b.ac_line();
  });
  return Reply::ok("percent " + (percent ? std::to_string(*percent) : std::string("unknown")) + "\nflag " +
                   flag_name(flag) + "\nac " + std::string(ac_line_name(ac)) + "\n");
}

Reply ac(DeviceSession& s, const Arguments& a, const std::string&) {
  const BYTE line = parse_ac_line(a.at(0)).value_or(AC_LINE_UNKNOWN);
  bool ok = false;
  s.on_device([&] { ok = s.device().battery().set_ac(line); });
  if (!ok) return Reply::fail("ac: the device refused " + a.at(0));
  return Reply::ok();
}

Reply card(DeviceSession& s, const Arguments& a, const std::string&) {
  storage::Storage& storage = s.device().storage();
  bool inserted = false;
  s.on_device([&] {
    if (a.count() == 1) {
      if (a.at(0) == "eject") {
        storage.eject_card();
      } else {
        storage.insert_card();
      }
    }
    inserted = storage.card_inserted();
  });
  if (a.count() == 1) return Reply::ok();
  return Reply::ok(inserted ? "inserted\n" : "ejected\n");
}

}  // namespace

void add_power_handlers(HandlerTable& t) {
  t.add("battery", battery);
  t.add("ac", ac);
  t.add("card", card);
}

}  // namespace kp::emulator
