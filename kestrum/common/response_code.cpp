/*
 * Parses the hexadecimal key, derives the ten-digit response to a challenge from it, and compares
 * that with what was typed. The key length is checked only in ParseResponseKey; ResponseFor uses
 * whatever bytes it is given.
 */
#include "common/response_code.h"

#include <sodium.h>

#include <array>
#include <cctype>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view text) {
  // isspace is undefined for negative values, which a plain char above 0x7F may have, hence the
  // cast.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::uint64_t kLowest = 1'000'000'000ull;  // ten digits
// Remainders run from 0 to 8,999,999,999, so adding kLowest gives 1,000,000,000 to 9,999,999,999.
constexpr std::uint64_t kSpan = 9'000'000'000ull;

}  // namespace

std::optional<ResponseKey> ParseResponseKey(std::string_view text) {
  text = Trimmed(text);
  // An even length also keeps text[i + 1] inside the text below.
  if (text.size() % 2 != 0) return std::nullopt;
  ResponseKey key;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key.bytes.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  // Empty text gets this far without an error and is turned down here.
  if (key.bytes.size() < kResponseKeyMinBytes || key.bytes.size() > kResponseKeyMaxBytes) return std::nullopt;
  return key;
}

std::string ResponseFor(const ResponseKey& key, std::string_view challenge) {
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.bytes.data(), key.bytes.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(challenge.data()), challenge.size());
  crypto_auth_hmacsha256_final(&state, mac.data());
  // The state is derived from the key, so it is wiped rather than left on the stack.
  sodium_memzero(&state, sizeof state);
  std::uint64_t value = 0;
  // The first eight bytes of the MAC, highest first; the desk has to use the same order.
  for (std::size_t i = 0; i < 8; ++i) value = value << 8 | mac[i];
  // The bias of 2^64 mod 9e9 is below one in a billion.
  return std::to_string(kLowest + value % kSpan);
}

bool ResponseMatches(const ResponseKey& key, std::string_view challenge, std::string_view typed) {
  const std::string expected = ResponseFor(key, challenge);
  // sodium_memcmp reads the same count from both sides, so the lengths must agree first.
  if (typed.size() != expected.size()) return false;
  return sodium_memcmp(typed.data(), expected.data(), expected.size()) == 0;
}

std::string ChallengeText(std::uint32_t first, std::uint32_t second) {
  return std::to_string(first) + std::to_string(second);
}
