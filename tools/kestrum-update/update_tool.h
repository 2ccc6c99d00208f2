// kestrum-update: the key pair of an installation's updates and the
// signature of an update folder (update.sig), on the administrator's
// computer.
//
//   kestrum-update keygen SECRETFILE         makes a key pair; prints the public key
//   kestrum-update sign SECRETFILE FOLDER    writes FOLDER/update.sig over every file in FOLDER
//   kestrum-update verify PUBLICKEY FOLDER   checks FOLDER as the device will
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace kupdate {

// Runs one command line (without the program's name); the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The steps of the commands, for tests.
bool make_key_pair(const std::filesystem::path& secretFile, std::string& publicKeyHex, std::string& error);
bool sign_folder(const std::filesystem::path& secretFile, const std::filesystem::path& folder, std::string& error);
bool verify_folder(const std::string& publicKeyHex, const std::filesystem::path& folder, std::string& error);

}  // namespace kupdate
