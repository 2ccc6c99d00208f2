#include "start_options.h"

#include <charconv>

namespace kp::emulator {

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  std::uint64_t v = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (ec != std::errc{} || end != text.data() + text.size() || v > max) return std::nullopt;
  return v;
}

std::optional<ForwardRule> ForwardRule::parse(std::string_view text) {
  const auto colon = text.find(':');
  const auto eq = text.find('=');
  if (colon == std::string_view::npos || eq == std::string_view::npos || eq < colon) return std::nullopt;
  ForwardRule r;
  std::string_view addr = text.substr(0, colon);
  for (int i = 0; i < 4; ++i) {
    const auto dot = addr.find('.');
    if ((i < 3) == (dot == std::string_view::npos)) return std::nullopt;
    const std::string_view part = addr.substr(0, dot);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    auto v = parse_unsigned(part, 255);
    if (!v) return std::nullopt;
    r.address[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(*v);
    addr = dot == std::string_view::npos ? std::string_view{} : addr.substr(dot + 1);
  }
  const std::string_view port = text.substr(colon + 1, eq - colon - 1);
  const std::string_view local = text.substr(eq + 1);
  for (auto s : {port, local})
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  auto p = parse_unsigned(port, 65535);
  auto l = parse_unsigned(local, 65535);
  if (!p || !l || *p == 0 || *l == 0) return std::nullopt;
  r.port = static_cast<std::uint16_t>(*p);
  r.local_port = static_cast<std::uint16_t>(*l);
  return r;
}

std::string ForwardRule::text() const {
  std::string s;
  for (std::size_t i = 0; i < 4; ++i) s += (i ? "." : "") + std::to_string(address[i]);
  return s + ":" + std::to_string(port) + "=" + std::to_string(local_port);
}

std::optional<StartOptions> StartOptions::from(const Arguments& a, std::string& error) {
  auto image = ImageFolder::from_option(a.value("--image"), error);
  if (!image) return std::nullopt;
  StartOptions o;
  o.image = *image;
  o.device.image = image->path();
  o.headless = a.flag("--headless");
  o.detach = a.flag("--detach");
  o.device.mode = a.flag("--sim") ? kernel::TimeMode::Simulated : kernel::TimeMode::Live;
  if (auto seed = a.value("--seed")) {
    auto v = parse_unsigned(*seed, UINT64_MAX);
    if (!v) {
      error = "--seed needs a whole number, not '" + *seed + "'";
      return std::nullopt;
    }
    o.device.seed = *v;
  }
  if (auto os = a.value("--os")) {
    auto v = *os == "4.10" || *os == "4.20" || *os == "4.21" || *os == "5.1" ? kernel::parse_os_version(*os)
                                                                               : std::nullopt;
    if (!v) {
      error = "--os takes 4.10, 4.20, 4.21 or 5.1, not '" + *os + "'";
      return std::nullopt;
    }
    o.device.version = *v;
  }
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
  for (const auto& f : a.values("--forward")) {
    auto r = ForwardRule::parse(f);
    if (!r) {
      error = "--forward takes ADDR:PORT=LOCALPORT (like 192.0.2.10:8080=18080), not '" + f + "'";
      return std::nullopt;
    }
    o.forwards.push_back(*r);
  }
  return o;
}

}  // namespace kp::emulator
