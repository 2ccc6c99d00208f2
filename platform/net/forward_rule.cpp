/*
 * Turns the text of a forward rule into a ForwardRule and back. The text is split at the first
 * '=', the ipv4 parsers check each side, and the first failure stores its reason in `error` if the
 * caller passed one; on success `error` is left alone.
 */
#include "net/forward_rule.h"

namespace kp::net {

namespace {
std::optional<ForwardRule> fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}
}  // namespace

std::string ForwardRule::to_string() const {
  return device.to_string() + "=127.0.0.1:" + std::to_string(loopback_port);
}

std::optional<ForwardRule> parse_forward(std::string_view text, std::string* error) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return fail(error, "expected ADDR:PORT=PORT");
  auto device = parse_endpoint(text.substr(0, eq));
  if (!device) return fail(error, "the device side must be a dotted address and a port of 1..65535");
  std::string_view target = text.substr(eq + 1);
  std::optional<std::uint16_t> port;
  if (target.find(':') != std::string_view::npos) {
    auto host = parse_endpoint(target);
    if (!host) return fail(error, "the target must be PORT or 127.0.0.1:PORT");
    if (host->address != Ipv4(127, 0, 0, 1)) return fail(error, "the target must be on 127.0.0.1");
    port = host->port;
  } else {
    port = parse_port(target);
    if (!port) return fail(error, "the target port must be 1..65535");
  }
  return ForwardRule{*device, *port};
}

}  // namespace kp::net
