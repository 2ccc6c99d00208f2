// net, net set.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "device_session.h"
#include "handler_table.h"
#include "time_text.h"
#include "net/settings_file.h"

namespace kp::emulator {

namespace {

// Applies one setting to the live network and then to the image's settings file. The two flags
// tell three results apart: value refused (usage), taken but not saved (failure), and both done.
Reply change(DeviceSession& s, const Arguments& a) {
  const std::string& what = a.at(1);
  const std::string& value = a.at(2);
  bool changed = false;
  bool saved = false;
  // The lines after this call read changed and saved, so the lambda must have finished by the time
  // on_device returns.
  s.on_device([&] {
    net::Network& net = s.device().network();
    if (what == "name") {
      // The check lets only "name" and "address" through, so whatever is not a name is an address.
      // Text that does not parse leaves changed false, just like an address the network refuses.
      changed = net.set_host_name(value);
    } else if (auto address = net::Ipv4::parse_dotted(value)) {
      changed = net.set_address(*address);
    }
    // The whole settings are written, not only the changed one, and a refused value leaves the
    // file untouched.
    if (changed) saved = net::write_settings_file(s.device().network_settings_file(), net.settings());
  });
  if (!changed && what == "name")
    return Reply::usage("net set name: '" + value + "' is not a host name (letters, digits, '-', '_', up to 63)");
  if (!changed) return Reply::usage("net set address: '" + value + "' is not a dotted unicast address off loopback");
  // The new setting stays in force on the running device; only the copy in the image is missing.
  if (!saved) return Reply::fail("net set: the device took the setting but the image could not keep it");
  return Reply::ok();
}

Reply show(DeviceSession& s, const Arguments& a) {
  net::NetworkSettings settings;
  std::vector<net::ForwardRule> forwards;
  std::vector<net::ConnectionRecord> connections;
  // Copies everything out in one call, so the text and JSON below are built from these copies
  // without touching the device again.
  s.on_device([&] {
    const net::Network& net = s.device().network();
    settings = net.settings();
    forwards = net.forwards();
    const auto& records = net.connection_log().records();
    connections.assign(records.begin(), records.end());
  });
  if (a.flag("--json")) {
    nlohmann::json rules = nlohmann::json::array();
    for (const auto& f : forwards) rules.push_back(f.to_string());
    nlohmann::json dialled = nlohmann::json::array();
    // Times are cut to whole milliseconds by integer division: 1,999,999 ns becomes 1.
    for (const auto& c : connections)
      dialled.push_back({{"time_ms", c.time_ns / 1'000'000},
                         {"pid", c.pid},
                         {"dialled", c.dialled.to_string()},
                         {"route", std::string(net::to_string(c.route))},
                         {"outcome", std::string(net::to_string(c.outcome))},
                         {"sent", c.bytes_sent},
                         {"received", c.bytes_received}});
    const nlohmann::json out = {{"host_name", settings.host_name},
                                {"address", settings.address.to_string()},
                                {"forwards", rules},
                                {"connections", dialled}};
    return Reply::ok(out.dump(2) + "\n");
  }
  std::string out = "host name  " + settings.host_name + "\naddress    " + settings.address.to_string() + "\n";
  for (const auto& f : forwards) out += "forward    " + f.to_string() + "\n";
  if (forwards.empty()) out += "forward    none: every connection is refused or times out\n";
  out += "connections:\n";
  for (const auto& c : connections) {
    out += "  " + format_device_seconds(c.time_ns) + "  " + c.dialled.to_string() + "  " + std::string(net::to_string(c.outcome));
    // Byte counts appear only when something was transferred, which keeps refused connections to a
    // short line. The JSON form carries both counts even when they are 0.
    if (c.bytes_sent || c.bytes_received)
      out += "  sent " + std::to_string(c.bytes_sent) + ", received " + std::to_string(c.bytes_received);
    out += "  pid " + std::to_string(c.pid) + "\n";
  }
  return Reply::ok(out);
}

Reply net_command(DeviceSession& s, const Arguments& a, const std::string&) {
  // The word count alone chooses between showing and setting; the command's check has already
  // settled what the words may be.
  return a.count() == 0 ? show(s, a) : change(s, a);
}

}  // namespace

void add_net_handlers(HandlerTable& t) { t.add("net", net_command); }

}  // namespace kp::emulator
