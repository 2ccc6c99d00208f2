// battery, ac, card.
#include "command_table.h"
#include "device_session.h"
#include "start_options.h"

namespace kp::emulator {

namespace {

struct AcName {
  const char* name;
  BYTE line;
};
constexpr AcName kAcNames[] = {
    {"off", AC_LINE_OFFLINE}, {"on", AC_LINE_ONLINE}, {"backup", AC_LINE_BACKUP_POWER}, {"unknown", AC_LINE_UNKNOWN}};

std::string ac_name(BYTE line) {
  for (const auto& a : kAcNames)
    if (a.line == line) return a.name;
  return "0x" + std::to_string(line);
}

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

// A charge the battery may take: 0..100, or none for "unknown".
struct Percent {
  bool valid = false;
  std::optional<int> value;
};

Percent parse_percent(const std::string& word) {
  if (word == "unknown") return {true, std::nullopt};
  if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos) return {};
  auto v = parse_unsigned(word, 100);
  if (!v) return {};
  return {true, static_cast<int>(*v)};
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
                   flag_name(flag) + "\nac " + ac_name(ac) + "\n");
}

Reply ac(DeviceSession& s, const Arguments& a, const std::string&) {
  BYTE line = AC_LINE_UNKNOWN;
  for (const auto& n : kAcNames)
    if (a.at(0) == n.name) line = n.line;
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

void add_power_commands(CommandTable& t) {
  t.add({
      .name = "battery",
      .synopsis = "battery [PERCENT|unknown]",
      .summary = "Sets the battery's charge (0 to 100, or unknown), or shows the battery.",
      .details = "Without an argument prints \"percent N\", \"flag high|low|critical|charging|...\"\n"
                 "and \"ac on|off|backup|unknown\", one a line.\n",
      .syntax = {.min_positional = 0, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.count() == 1 && !parse_percent(a.at(0)).valid)
          return "battery: '" + a.at(0) + "' is not a percentage from 0 to 100 or unknown";
        return std::nullopt;
      },
      .run = battery,
  });
  t.add({
      .name = "ac",
      .synopsis = "ac on|off|backup|unknown",
      .summary = "Puts the device in its cradle (on) or takes it out (off); backup and unknown as reported.",
      .syntax = {.min_positional = 1, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        for (const auto& n : kAcNames)
          if (a.at(0) == n.name) return std::nullopt;
        return "ac takes on, off, backup or unknown, not '" + a.at(0) + "'";
      },
      .run = ac,
  });
  t.add({
      .name = "card",
      .synopsis = "card [eject|insert]",
      .summary = "Takes the storage card out or puts it back; alone, says whether it is in.",
      .details = "While the card is out, \\Storage Card is gone and files open there fail, even\n"
                 "after it comes back. Prints \"inserted\" or \"ejected\" without an argument.\n",
      .syntax = {.min_positional = 0, .max_positional = 1},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.count() == 1 && a.at(0) != "eject" && a.at(0) != "insert")
          return "card takes eject or insert, not '" + a.at(0) + "'";
        return std::nullopt;
      },
      .run = card,
  });
}

}  // namespace kp::emulator
