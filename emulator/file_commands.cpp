// push, pull, ls, cat, rm, install.
#include "command_table.h"

namespace kp::emulator {

// These entries only describe the commands. The work is done by handlers registered under the same
// names, and DeviceHost::handle parses the arguments by the syntax given here before it calls one.
void add_file_commands(CommandTable& t) {
  // --from takes a folder of this computer, not of the device, which is why it is listed again
  // under host_file_options.
  t.add({
      .name = "install",
      .synopsis = "install [--from DIR]",
      .summary = "Installs Kestrum, Taskrail and uninstall on \\Storage Card\\kvo\\ and starts Kestrum.",
      .details = "Copies Kestrum.exe, Taskrail.exe and uninstall.exe, and the files of DIR's kvo/\n"
                 "folder below \\Storage Card\\kvo\\ as they lie there, then starts\n"
                 "\\Storage Card\\kvo\\Kestrum.exe and prints its process id, as an administrator\n"
                 "sets up a new device. It waits until the shell that stays running is known (on its\n"
                 "first start the shell is started again once; a simulated device's time moves on\n"
                 "for that), and prints that one. DIR is the folder of the kdevice program unless given.\n"
                 "Only Kestrum.exe must be there; a program not built yet is left out with a\n"
                 "warning.\n",
      .syntax = {.options = {{"--from", true}}},
      .host_file_options = {"--from"},
  });
  // Equal minimum and maximum demand exactly two paths. host_files counts them from 0: in `push
  // a.txt \Temp\a.txt`, position 0 is a.txt, the path on this computer.
  t.add({
      .name = "push",
      .synopsis = "push [-r] HOSTFILE DEVICEPATH",
      .summary = "Copies a file of this computer onto the device, making missing folders.",
      .details = "The file appears whole or not at all, as a file dropped onto the device; it gets\n"
                 "normal attributes and the host file's time. A file a running program executes\n"
                 "cannot be replaced, nor can a file of the device's ROM.\n"
                 "  -r, --recursive  HOSTFILE is a folder: it becomes DEVICEPATH with everything in it\n",
      .syntax = {.options = {{"--recursive"}}, .min_positional = 2, .max_positional = 2},
      .host_files = {0},
  });
  // The mirror image of push: the device's path comes first, so the path on this computer is
  // position 1. Swapping the two in the synopsis means changing this number as well.
  t.add({
      .name = "pull",
      .synopsis = "pull [-r] DEVICEPATH HOSTFILE",
      .summary = "Copies a file of the device to this computer.",
      .details = "HOSTFILE may be an existing folder: the file lands in it under its own name.\n"
                 "  -r, --recursive  DEVICEPATH is a folder: it becomes HOSTFILE with everything in it\n",
      .syntax = {.options = {{"--recursive"}}, .min_positional = 2, .max_positional = 2},
      .host_files = {1},
  });
  // The path is required, so a bare `ls` is answered with the usage line and not with the root
  // folder. It names something on the device, hence no host_files; the same holds for cat and rm.
  t.add({
      .name = "ls",
      .synopsis = "ls DEVICEPATH",
      .summary = "Lists a folder of the device (or the files a pattern like \\kvo\\*.log matches).",
      .details = "One entry a line: the size (<DIR> for a folder), the attributes R H S A, the name;\n"
                 "folders end in \\.\n",
      .syntax = {.min_positional = 1, .max_positional = 1},
  });
  t.add({
      .name = "cat",
      .synopsis = "cat DEVICEPATH",
      .summary = "Writes a file of the device to standard output, byte for byte.",
      .syntax = {.min_positional = 1, .max_positional = 1},
  });
  // There is no --recursive here as there is for push and pull: a folder goes with its contents
  // without being asked for specially.
  t.add({
      .name = "rm",
      .synopsis = "rm DEVICEPATH",
      .summary = "Deletes a file of the device, or a folder with everything in it.",
      .syntax = {.min_positional = 1, .max_positional = 1},
  });
}

}  // namespace kp::emulator
