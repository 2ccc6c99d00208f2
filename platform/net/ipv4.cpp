/*
 * Parses and prints IPv4 addresses, ports and address:port pairs. parse_endpoint builds on the
 * strict parse_dotted and parse_port, while parse_lenient stands apart and also takes octal,
 * hexadecimal and shortened addresses. Malformed input gives nullopt, never a partial value, and
 * digits are limited as they are read so that no number overflows.
 */
#include "net/ipv4.h"

#include <array>

namespace kp::net {

namespace {

// Gives -1 for a digit too large for the base, so '9' is refused in base 8.
int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

// Reads up to four parts, then packs them. A lone "0" is an octal zero, "08" fails because 8 is no
// octal digit, and a trailing dot or a fifth part fails at the top of the loop.
std::optional<Ipv4> Ipv4::parse_lenient(std::string_view text) {
  if (const auto blank = text.find_first_of(" \t\n\r\f\v"); blank != std::string_view::npos) {
    text = text.substr(0, blank);
  }
  if (text.empty()) return std::nullopt;
  std::array<std::uint64_t, 4> parts{};
  std::size_t count = 0;
  std::size_t i = 0;
  for (;;) {
    if (count == parts.size() || i >= text.size()) return std::nullopt;
    int base = 10;
    if (text[i] == '0') {
      base = 8;
      if (i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
        if (i >= text.size() || digit_value(text[i], 16) < 0) return std::nullopt;
      }
    }
    std::uint64_t v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] != '.'; ++i) {
      const int d = digit_value(text[i], base);
      if (d < 0) return std::nullopt;
      v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
      // Checked after each digit, so `v` stays within 32 bits before the next multiplication and
      // the 64-bit sum cannot wrap, however long the text.
      if (v > 0xffffffffu) return std::nullopt;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    parts[count++] = v;
    if (i == text.size()) break;
    ++i;  // the dot
  }
  // Every part but the last is one byte; the last fills what is left.
  std::uint32_t value = 0;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    if (parts[k] > 0xff) return std::nullopt;
    value |= static_cast<std::uint32_t>(parts[k]) << (24 - 8 * k);
  }
  const std::uint64_t last_max = count == 1 ? 0xffffffffu : (std::uint64_t{1} << (8 * (5 - count))) - 1;
  if (parts[count - 1] > last_max) return std::nullopt;
  value |= static_cast<std::uint32_t>(parts[count - 1]);
  return Ipv4(value);
}

std::optional<Ipv4> Ipv4::parse_dotted(std::string_view text) {
  std::uint32_t value = 0;
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
    std::uint32_t v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (++digits > 3) return std::nullopt;
      v = v * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (digits == 0 || v > 255) return std::nullopt;
    value = (value << 8) | v;
  }
  if (i != text.size()) return std::nullopt;
  return Ipv4(value);
}

std::string Ipv4::to_string() const {
  return std::to_string(value_ >> 24) + '.' + std::to_string((value_ >> 16) & 0xff) + '.' +
         std::to_string((value_ >> 8) & 0xff) + '.' + std::to_string(value_ & 0xff);
}

std::string Endpoint::to_string() const { return address.to_string() + ':' + std::to_string(port); }

std::optional<std::uint16_t> parse_port(std::string_view text) {
  // Five digits reach 99999 at most, which fits in `v`. Leading zeros count towards the length:
  // "00080" is 80, "000080" is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (v == 0 || v > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

std::optional<Endpoint> parse_endpoint(std::string_view text) {
  // Splitting at the last colon leaves any earlier one in the address, where parse_dotted refuses
  // it.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto address = Ipv4::parse_dotted(text.substr(0, colon));
  auto port = parse_port(text.substr(colon + 1));
  if (!address || !port) return std::nullopt;
  return Endpoint{*address, *port};
}

}  // namespace kp::net
