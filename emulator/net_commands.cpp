// net, net set.
#include "command_table.h"

namespace kp::emulator {

// The syntax allows up to three words, but only none or exactly three make sense, so the check
// narrows it further.
void add_net_commands(CommandTable& t) {
  t.add({
      .name = "net",
      .synopsis = "net [--json] | net set name NAME | net set address ADDR",
      .overview_synopsis = "net [set name|address VALUE]",
      .summary = "Shows the device's network: its name and address, forward rules, connections.",
      .details = "The device's host name and IPv4 address are what its programs see of themselves\n"
                 "(gethostname, gethostbyname); the image keeps them. Its only way out are the\n"
                 "--forward rules of `kdevice start`, to ports on 127.0.0.1; every other connection\n"
                 "is refused or times out in device time. Connections are listed oldest first, in\n"
                 "seconds since the device started.\n"
                 "  net set name NAME      letters, digits, '-' and '_', up to 63\n"
                 "  net set address ADDR   a dotted unicast address that is not loopback\n"
                 "  --json   {\"host_name\", \"address\", \"forwards\": [RULE...], \"connections\":\n"
                 "           [{\"time_ms\", \"pid\", \"dialled\", \"route\", \"outcome\", \"sent\", \"received\"}]}\n",
      .syntax = {.options = {{"--json"}}, .max_positional = 3},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        if (a.count() == 0) return std::nullopt;
        // The handler takes a nonzero count as a set and reads words 1 and 2 without testing, so
        // it relies on exactly three words here. The value itself passes unchecked; the network
        // accepts or refuses it when the handler applies it.
        if (a.count() == 3 && a.at(0) == "set" && (a.at(1) == "name" || a.at(1) == "address")) return std::nullopt;
        // One or two words, such as "net set name" without a value, are within the syntax's
        // maximum and end up here.
        return std::string("net takes nothing, or set name NAME, or set address ADDR");
      },
  });
}

}  // namespace kp::emulator
