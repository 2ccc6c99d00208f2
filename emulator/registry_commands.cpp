// reg get, reg set.
#include "command_table.h"

namespace kp::emulator {

// The syntax only bounds the word count between two and five; which counts fit which verb is
// decided in the check.
void add_registry_commands(CommandTable& t) {
  t.add({
      .name = "reg",
      .synopsis = "reg get KEY [VALUE] | reg set KEY VALUE dword|sz DATA",
      .overview_synopsis = "reg get|set KEY ...",
      .summary = "Reads or writes the device's registry.",
      .details = "KEY is written HKLM\\Comm or HKEY_LOCAL_MACHINE\\Comm (also HKCU, HKCR, HKU).\n"
                 "  reg get KEY VALUE             prints the value's data: a dword in decimal, a string as\n"
                 "                                its text, other types as hex bytes\n"
                 "  reg get KEY                   lists the sub-keys (ending in \\) and the values as\n"
                 "                                NAME<tab>TYPE<tab>DATA; (default) is the unnamed value\n"
                 "  reg set KEY VALUE dword DATA  DATA decimal or 0x-hexadecimal\n"
                 "  reg set KEY VALUE sz DATA     creates the key when needed\n",
      .syntax = {.min_positional = 2, .max_positional = 5},
      .check = [](const Arguments& a) -> std::optional<std::string> {
        const auto& verb = a.at(0);
        // "get" with a value name reads one value and without it lists the key, so both counts are
        // valid.
        if (verb == "get" && (a.count() == 2 || a.count() == 3)) return std::nullopt;
        if (verb == "set" && a.count() == 5) {
          // Tested apart from the shape so that the message can name the wrong type. DATA is not
          // looked at here; the registry judges it when the handler writes it.
          if (a.at(3) != "dword" && a.at(3) != "sz") return "reg set: the type is dword or sz, not '" + a.at(3) + "'";
          return std::nullopt;
        }
        // Also reached by a known verb with a wrong count, such as a "set" whose DATA is left out.
        return std::string("reg takes get KEY [VALUE] or set KEY VALUE dword|sz DATA");
      },
  });
}

}  // namespace kp::emulator
