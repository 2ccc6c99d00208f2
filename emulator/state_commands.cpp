// status, devices.
#include <unistd.h>

#include <cstdio>

#include "command_table.h"
#include "device_client.h"
#include "running_devices.h"

namespace kp::emulator {

namespace {

// Answers status and devices as local functions of the command. run_status looks for the image's
// socket file: without it the answer is "stopped", with it the question goes to the device through
// DeviceClient and the reply is printed as it comes. run_devices prints the entries of
// RunningDevices::list() as a table.
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "kdevice: %s\n", message.c_str());
  return status;
}

// A stopped device is a state too: status answers it rather than failing.
int run_status(const Arguments& a) {
  std::string error;
  auto image = ImageFolder::from_option(a.value("--image"), error);
  if (!image) return fail(2, error);
  if (!std::filesystem::exists(image->socket())) {
    // The JSON of a stopped device has the "state" key alone; a reader must not count on the
    // others.
    std::fputs(a.flag("--json") ? "{\n  \"state\": \"stopped\"\n}\n" : "state        stopped\n", stdout);
    return 0;
  }
  // With a socket file but no connection the exit status is 1, not a "stopped" answer.
  auto client = DeviceClient::connect(*image, error);
  if (!client) return fail(1, error);
  auto reply = client->ask({"status", a.flag("--json") ? std::vector<std::string>{"--json"} : std::vector<std::string>{}, {}},
                           error);
  if (!reply) return fail(1, error);
  // Printed before the failure test, so that output sent along with a failed reply is not lost.
  std::fputs(reply->out.c_str(), stdout);
  if (reply->failed()) return fail(reply->status, reply->error);
  return 0;
}

int run_devices(const Arguments&) {
  const auto running = RunningDevices::list();
  std::fputs("PID      IMAGE\n", stdout);
  // Eight columns and a space match the heading, where IMAGE starts at the tenth column.
  for (const auto& d : running) std::printf("%-8ld %s\n", d.pid, d.image.c_str());
  return 0;
}

}  // namespace

void add_state_commands(CommandTable& t) {
  t.add({
      .name = "status",
      .synopsis = "status [--json]",
      .summary = "Says whether the device runs or is suspended, its time, battery, AC, card and front window.",
      .details = "A device that is not running is \"stopped\".\n"
                 "  --json   {\"state\", \"time\", \"simulated\", \"battery\", \"ac\", \"card\", \"orientation\",\n"
                 "           \"foreground\": {\"title\", \"module\"} or null}\n",
      .syntax = {.options = {{"--json"}}},
      .local = run_status,
  });
  t.add({
      .name = "devices",
      .synopsis = "devices",
      .summary = "Lists the devices running on this computer and their image folders.",
      .local = run_devices,
  });
}

}  // namespace kp::emulator
