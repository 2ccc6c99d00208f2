// A forward rule: connections the device makes to one address and port are
// carried to a port on the host's loopback interface, and nowhere else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/ipv4.h"

namespace kp::net {

struct ForwardRule {
  Endpoint device;              // what the device dials
  std::uint16_t loopback_port;  // 127.0.0.1:loopback_port on the host
  std::string to_string() const;
};

// "ADDR:PORT=PORT" or "ADDR:PORT=127.0.0.1:PORT". Any other target is
// refused: the host side only ever connects to 127.0.0.1. On failure `error`
// says why.
std::optional<ForwardRule> parse_forward(std::string_view text, std::string* error = nullptr);

}  // namespace kp::net
