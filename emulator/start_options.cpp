/*
 * Builds a StartOptions from the parsed words, one option after the other. The first wrong value
 * ends it: from() puts the message in `error` and returns nullopt, so a caller does not see
 * half-filled options. An option that is not given leaves its default, except for the plain flags,
 * which are set either way.
 */
#include "start_options.h"

#include <charconv>

#include "time_text.h"

namespace kp::emulator {

std::optional<StartOptions> StartOptions::from(const Arguments& a, std::string& error) {
  auto image = ImageFolder::from_option(a.value("--image"), error);
  if (!image) return std::nullopt;
  StartOptions o;
  o.image = *image;
  o.device.image = image->path();
  o.headless = a.flag("--headless");
  o.detach = a.flag("--detach");
  // Giving --image turns this off, even when it names the default image's own path.
  o.install_if_fresh = !a.value("--image");
  o.device.mode = a.flag("--sim") ? kernel::TimeMode::Simulated : kernel::TimeMode::Live;
  if (auto seed = a.value("--seed")) {
    auto v = parse_unsigned(*seed, UINT64_MAX);
    if (!v) {
      error = "--seed needs a whole number, not '" + *seed + "'";
      return std::nullopt;
    }
    o.device.seed = *v;
  }
  if (auto time = a.value("--time")) {
    // The device keeps UTC until a program sets its zone.
    auto ticks = parse_iso_time(*time, 0);
    if (!ticks) {
      error = "--time needs a date and time like 2024-05-01T12:30:00Z, not '" + *time + "'";
      return std::nullopt;
    }
    o.device.initial_wall_ticks = *ticks;
  }
  if (auto os = a.value("--os")) {
    // parse_os_version is asked about these four texts only, so anything else it may accept is
    // refused here. Both kinds of refusal end as nullopt and share one message.
    auto v = *os == "4.10" || *os == "4.20" || *os == "4.21" || *os == "5.1" ? kernel::parse_os_version(*os)
                                                                               : std::nullopt;
    if (!v) {
      error = "--os takes 4.10, 4.20, 4.21 or 5.1, not '" + *os + "'";
      return std::nullopt;
    }
    o.device.version = *v;
  }
  o.device.power_programs = a.flag("--power-programs");
  // A device of its own is the one program of its process.
  o.device.one_host_cpu = true;
  // Without the option o.screen stays empty, which keeps "not asked for" apart from portrait.
  if (auto s = a.value("--screen")) {
    if (*s == "portrait") {
      o.screen = Orientation::Portrait;
    } else if (*s == "landscape") {
      o.screen = Orientation::Landscape;
    } else {
      error = "--screen takes portrait or landscape, not '" + *s + "'";
      return std::nullopt;
    }
  }
  // The rules keep the order they were given in, and one bad rule refuses the whole start.
  for (const auto& f : a.values("--forward")) {
    std::string why;
    auto r = net::parse_forward(f, &why);
    if (!r) {
      error = "--forward takes ADDR:PORT=LOCALPORT (like 192.0.2.10:8080=18080), not '" + f + "': " + why;
      return std::nullopt;
    }
    o.forwards.push_back(*r);
  }
  return o;
}

}  // namespace kp::emulator
