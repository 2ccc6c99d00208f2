// start, stop.
#include "command_table.h"
#include "device_library.h"

namespace kp::emulator {

// DeviceHost::handle looks a name up both here and in the handler table, and answers a command
// found in only one of them as unknown. Renaming stop therefore means changing add_device_handlers
// too.
void add_device_commands(CommandTable& t) {
  // Unlike stop, start carries a local function, since there is no running device yet that could
  // answer it. That function hands the words to the device library, where kdevice_start parses
  // them again with this same syntax. In the option list the first flag says that a value follows
  // and the second that the option may be repeated, as --forward may. The initializers must stay
  // in the order in which Command declares its fields.
  t.add({
      .name = "start",
      .synopsis = "start [--image DIR] [--headless] [--sim] [--seed N] [--os 4.10|4.20|4.21|5.1] "
                  "[--screen portrait|landscape] [--power-programs] [--forward ADDR:PORT=LOCALPORT]... [--detach]",
      .overview_synopsis = "start [--image DIR] [OPTIONS]",
      .summary = "Boots the device from an image folder and runs it until `kdevice stop`.",
      .details =
          "Prints the path of the device's control socket once it has booted. A missing image\n"
          "folder becomes a fresh device with the ROM.\n"
          "\n"
          "  --image DIR        the image folder (default: ~/.local/share/kdevice/default)\n"
          "  --headless         no window (also when there is no display)\n"
          "  --sim              simulated time: the device's clock moves only through `advance`\n"
          "  --seed N           seeds the order in which ready device threads run\n"
          "  --os VERSION       the version the device reports: 4.10, 4.20 (default), 4.21, 5.1\n"
          "  --screen ORIENT    portrait (default) or landscape\n"
          "  --power-programs   the device carries its own \\Windows\\Power.exe and PowerCPL.cpl\n"
          "  --forward RULE     ADDR:PORT=LOCALPORT: the device's connections to ADDR:PORT reach\n"
          "                     127.0.0.1:LOCALPORT; may be given more than once\n"
          "  --detach           return once the device has booted; it runs on in the background\n"
          "                     and writes its messages to kdevice.log in the image folder\n"
          "\n"
          "In the window the mouse is the stylus. Keys: arrows = d-pad, Enter = action,\n"
          "Escape, Backspace, Tab, Delete; F1..F6 = application buttons 1..6; F12 = power.\n"
          "Closing the window stops the device as `kdevice stop` does.\n",
      .syntax = {.options = {{"--headless"},
                           {"--sim"},
                           {"--seed", true},
                           {"--os", true},
                           {"--screen", true},
                           {"--power-programs"},
                           {"--forward", true, true},
                           {"--detach"}}},
      .local = [](const Arguments& a) { return DeviceLibrary::start(a.words()); },
  });
  // With no local function, the work falls to the handler inside the running device, which marks
  // its reply after_stop instead of stopping anything itself.
  t.add({
      .name = "stop",
      .synopsis = "stop",
      .summary = "Stops the device in order: every program ended, the image written.",
      .details = "Returns once the device has stopped and its image is consistent.\n",
  });
}

}  // namespace kp::emulator
