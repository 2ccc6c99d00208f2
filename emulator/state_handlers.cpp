// status: the device's state at a glance.
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "device_session.h"
#include "handler_table.h"
#include "time_text.h"
#include "words.h"

namespace kp::emulator {

namespace {

// Gathers the device's state in a single on_device call, copying each value into a local, and
// formats it after that call has returned. Taking it all in one turn keeps the values together,
// such as the clock with its offset. Both output forms are built from the same locals, so a new
// item needs a local, a read in the lambda and a place in each form.
Reply status(DeviceSession& s, const Arguments& a, const std::string&) {
  Device& d = s.device();
  bool suspended = false, card = false, landscape = false;
  // Empty when the battery gives no percentage: JSON then has null, and the text says "unknown".
  std::optional<int> percent;
  BYTE ac = AC_LINE_UNKNOWN;
  std::uint64_t wall = 0;
  std::int32_t offset = 0;
  std::string front, front_module;
  s.on_device([&] {
    suspended = d.power().suspended();
    card = d.storage().card_inserted();
    landscape = d.user().landscape();
    percent = d.battery().percent();
    ac = d.battery().ac_line();
    wall = d.kernel().wall_ticks();
    offset = d.kernel().utc_offset_minutes();
    // Without a foreground window both strings stay empty, which the output shows as null or
    // "none". Either one alone is enough to count as a window: an untitled window of a known
    // process prints as "" and its module, and a title stays even if its process is not found.
    if (const auto fg = d.user().info(d.user().focus().foreground())) {
      front = text::to_utf8(fg->title);
      if (auto p = d.kernel().find_process(fg->pid)) front_module = text::to_utf8(p->module_path());
    }
  });
  const std::string state = suspended ? "suspended" : "running";
  // The false asks for local time, as in the "local" line of the time command; the "utc" line
  // passes true.
  const std::string time = format_iso_time(wall, offset, false);
  const std::string battery = percent ? std::to_string(*percent) : std::string("unknown");
  if (a.flag("--json")) {
    nlohmann::json out = {{"state", state},
                          {"time", time},
                          {"simulated", s.simulated()},
                          {"battery", percent ? nlohmann::json(*percent) : nlohmann::json(nullptr)},
                          {"ac", ac_line_name(ac)},
                          {"card", card ? "inserted" : "ejected"},
                          {"orientation", landscape ? "landscape" : "portrait"},
                          {"foreground", front_module.empty() && front.empty()
                                             ? nlohmann::json(nullptr)
                                             : nlohmann::json({{"title", front}, {"module", front_module}})}};
    return Reply::ok(out.dump(2) + "\n");
  }
  return Reply::ok("state        " + state + (s.simulated() ? " (simulated time)" : "") + "\ntime         " + time +
                   "\nbattery      " + battery + "\nac           " + std::string(ac_line_name(ac)) +
                   "\ncard         " + (card ? "inserted" : "ejected") + "\norientation  " +
                   (landscape ? "landscape" : "portrait") + "\nforeground   " +
                   (front.empty() && front_module.empty() ? std::string("none")
                                                          : "\"" + front + "\" " + front_module) +
                   "\n");
}

}  // namespace

void add_state_handlers(HandlerTable& t) { t.add("status", status); }

}  // namespace kp::emulator
