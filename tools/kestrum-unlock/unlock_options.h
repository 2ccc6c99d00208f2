// What kestrum-unlock is asked to do, from its arguments. The key itself
// never comes on the command line: only the file it is read from.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct UnlockOptions {
  enum class Action { Respond, GenerateKey, Help } action = Action::Respond;
  std::string keyFile;  // "-" or empty: standard input
  std::string challenge;
};

// The options, or an error message for a wrong command line.
struct ParsedOptions {
  std::optional<UnlockOptions> options;
  std::string error;
};

ParsedOptions ParseUnlockOptions(const std::vector<std::string>& args);

// A challenge as the dialog shows it: one to ten decimal digits.
bool IsChallenge(const std::string& text);

extern const char* const kUnlockUsage;
