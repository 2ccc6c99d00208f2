// The response code that opens the password gate for a service desk: the
// dialog shows a challenge, the desk computes its response under the
// installation's key, the user types it in place of the password. The
// response is HMAC-SHA256 of the challenge text under the key, reduced to a
// ten-digit decimal number, so one challenge and its response tell nothing
// of the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kResponseKeyMinBytes = 16;
inline constexpr std::size_t kResponseKeyMaxBytes = 64;

// Where the device keeps the key: a string value of hexadecimal digits
// under HKEY_LOCAL_MACHINE\Software\Kestrum, never in the record.
inline constexpr std::u16string_view kResponseKeyValue = u"ResponseKey";

struct ResponseKey {
  std::vector<unsigned char> bytes;
};

// A key written as hexadecimal digits (blanks and line ends around it
// allowed), 16 to 64 bytes; none for anything else.
std::optional<ResponseKey> ParseResponseKey(std::string_view text);

// The response to `challenge` (the digits the dialog shows) under `key`:
// ten decimal digits, the first never 0.
std::string ResponseFor(const ResponseKey& key, std::string_view challenge);

// Whether `typed` (the digits of the typed number) is the response to
// `challenge`, compared in constant time.
bool ResponseMatches(const ResponseKey& key, std::string_view challenge, std::string_view typed);

// The dialog's challenge: two numbers of the runtime's range (0 to 32767)
// written one after the other.
std::string ChallengeText(std::uint32_t first, std::uint32_t second);
