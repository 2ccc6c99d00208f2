// kestrum-unlock: the service desk's side of the password dialog's response
// code. Given the installation's key and the challenge a user reads from the
// device, it prints the response that opens the dialog in its
// password-or-response mode.
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "common/response_code.h"
#include "unlock_options.h"

namespace {

std::optional<std::string> ReadKeyText(const std::string& file) {
  std::ostringstream text;
  if (file.empty() || file == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    text << in.rdbuf();
  }
  return text.str();
}

int GenerateKey() {
  unsigned char key[32];
  randombytes_buf(key, sizeof key);
  char hex[2 * sizeof key + 1];
  sodium_bin2hex(hex, sizeof hex, key, sizeof key);
  sodium_memzero(key, sizeof key);
  std::cout << hex << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseUnlockOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "kestrum-unlock: " << parsed.error << "\n" << kUnlockUsage;
    return 2;
  }
  const UnlockOptions& o = *parsed.options;
  if (o.action == UnlockOptions::Action::Help) {
    std::cout << kUnlockUsage;
    return 0;
  }
  if (sodium_init() < 0) {
    std::cerr << "kestrum-unlock: libsodium could not start\n";
    return 1;
  }
  if (o.action == UnlockOptions::Action::GenerateKey) return GenerateKey();
  const auto text = ReadKeyText(o.keyFile);
  if (!text) {
    std::cerr << "kestrum-unlock: cannot read the key file " << o.keyFile << "\n";
    return 1;
  }
  const auto key = ParseResponseKey(*text);
  if (!key) {
    std::cerr << "kestrum-unlock: the key is not 16 to 64 bytes of hexadecimal digits\n";
    return 1;
  }
  std::cout << ResponseFor(*key, o.challenge) << "\n";
  return 0;
}
