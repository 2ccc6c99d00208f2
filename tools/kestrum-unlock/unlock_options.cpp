/*
 * Turns the command line into an UnlockOptions or an error text, and holds the usage text. One
 * left-to-right pass sets the action and the key file and gathers whatever is not an option; the
 * checks that depend on the whole line come after it. Nothing here opens the key file or reads the
 * key.
 */
#include "unlock_options.h"

const char* const kUnlockUsage =
    "usage: kestrum-unlock [--key-file FILE] CHALLENGE\n"
    "       kestrum-unlock --generate-key\n"
    "Prints the response that opens the device's password dialog for CHALLENGE, the\n"
    "number the dialog shows, under the installation's key: read from FILE, or from\n"
    "standard input without --key-file or with \"-\" (hexadecimal, 16 to 64 bytes).\n"
    "--generate-key prints a new random key of 32 bytes for an installation.\n";

bool IsChallenge(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

ParsedOptions ParseUnlockOptions(const std::vector<std::string>& args) {
  UnlockOptions o;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.action = UnlockOptions::Action::Help;
      // Returns at once, so nothing after --help is checked; an error earlier in the line still
      // comes first.
      return {o, ""};
    }
    if (a == "--generate-key") {
      o.action = UnlockOptions::Action::GenerateKey;
    } else if (a == "--key-file") {
      if (i + 1 >= args.size()) return {std::nullopt, "--key-file needs a file"};
      o.keyFile = args[++i];
    } else if (a.rfind("--key-file=", 0) == 0) {
      // "--key-file=" is 11 characters long, so --key-file=site.key gives site.key.
      o.keyFile = a.substr(11);
    } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
      // A key typed here would stay in the shell's history and the process list.
      return {std::nullopt, "unknown option " + a + " (the key is read from a file or standard input)"};
    } else {
      // A lone "-" or a single-dash word such as -x lands here too, and fails later as a
      // challenge.
      positional.push_back(a);
    }
  }
  if (o.action == UnlockOptions::Action::GenerateKey) {
    if (!positional.empty() || !o.keyFile.empty()) return {std::nullopt, "--generate-key takes nothing else"};
    return {o, ""};
  }
  if (positional.size() != 1) return {std::nullopt, "one CHALLENGE is needed"};
  if (!IsChallenge(positional[0])) return {std::nullopt, "'" + positional[0] + "' is not a challenge: 1 to 10 digits"};
  o.challenge = positional[0];
  return {o, ""};
}
