// An IPv4 address of the device's virtual network, in host byte order.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kp::net {

class Ipv4 {
 public:
  constexpr Ipv4() = default;
  constexpr explicit Ipv4(std::uint32_t host_order) : value_(host_order) {}
  constexpr Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
      : value_((std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) | d) {}

  // The address forms inet_addr takes: one to four parts separated by dots,
  // each decimal, octal (leading 0) or hexadecimal (0x); the last part fills
  // the remaining bytes. Text after a blank is ignored.
  static std::optional<Ipv4> parse_lenient(std::string_view text);
  // Exactly four decimal parts of 0..255: what settings and rules accept.
  static std::optional<Ipv4> parse_dotted(std::string_view text);

  constexpr std::uint32_t value() const { return value_; }
  std::string to_string() const;
  constexpr bool is_loopback() const { return (value_ >> 24) == 127; }
  constexpr bool is_any() const { return value_ == 0; }
  constexpr bool is_broadcast() const { return value_ == 0xffffffffu; }
  constexpr bool is_multicast() const { return (value_ >> 28) == 0xe; }

  friend constexpr auto operator<=>(const Ipv4&, const Ipv4&) = default;

 private:
  std::uint32_t value_ = 0;
};

// "ADDR:PORT" with a dotted address and a port of 1..65535.
struct Endpoint {
  Ipv4 address;
  std::uint16_t port = 0;
  friend constexpr auto operator<=>(const Endpoint&, const Endpoint&) = default;
  std::string to_string() const;
};
std::optional<Endpoint> parse_endpoint(std::string_view text);
std::optional<std::uint16_t> parse_port(std::string_view text);

}  // namespace kp::net
