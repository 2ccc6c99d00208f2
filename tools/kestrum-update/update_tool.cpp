/*
 * Makes a signing key pair, signs the files of a folder and checks them again, with run choosing
 * the step from the first argument. Signing and checking share digests_of, so both see a folder by
 * the same rules. A step that fails returns false with a text in error, which run prints to err
 * with exit code 1; a command line it does not recognise gives the usage and 2.
 */
#include "update_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "common/update_signature.h"

namespace kupdate {

namespace {

namespace fs = std::filesystem;

const std::string kSignatureName = "update.sig";

// An empty file gives an empty string, not nullopt: inserting nothing sets failbit on bytes, while
// only in is tested.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// Lets a key file end in a newline, as make_key_pair writes it. Text that is all white space is
// emptied by the loop, and the npos case then returns an empty string.
std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  const auto first = text.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Every file of the folder but the signature, as the device will see them.
bool digests_of(const fs::path& folder, std::vector<UpdateFileDigest>& files, std::string& error) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // The signature cannot cover itself, since sign_folder writes it after the digests are taken;
    // skipping it also lets a signed folder be signed again.
    if (LowerName(name) == kSignatureName) continue;
    const auto bytes = read_file(entry.path());
    if (!bytes) {
      error = name + ": cannot be read";
      return false;
    }
    CUpdateFileHasher hasher;
    hasher.Add(bytes->data(), bytes->size());
    files.push_back(hasher.Finish(name));
  }
  // A folder that cannot be opened gives no iterations, so without this test it would look empty
  // and verify_folder would find nothing to object to.
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j)
      if (files[i].name == files[j].name) {
        error = files[i].name + ": two files of this name, which the device cannot tell apart";
        return false;
      }
  return true;
}

bool write_secret(const fs::path& path, const std::string& text, std::string& error) {
  // Only its owner may read the secret key, and an existing one is never replaced.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = path.string() + (errno == EEXIST ? ": exists already" : ": cannot be created");
    return false;
  }
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) error = path.string() + ": cannot be written";
  return ok;
}

}  // namespace

bool make_key_pair(const fs::path& secretFile, std::string& publicKeyHex, std::string& error) {
  UpdatePublicKey publicKey{};
  UpdateSecretKey secretKey{};
  if (!MakeUpdateKeyPair(publicKey, secretKey)) {
    error = "the cryptography library cannot start";
    return false;
  }
  // The secret is stored before the public key is handed out, so run never prints a public key
  // whose secret was not written.
  if (!write_secret(secretFile, HexOf(secretKey.data(), secretKey.size()) + "\n", error)) return false;
  publicKeyHex = HexOf(publicKey.data(), publicKey.size());
  return true;
}

bool sign_folder(const fs::path& secretFile, const fs::path& folder, std::string& error) {
  const auto text = read_file(secretFile);
  const auto secretKey = text ? UpdateSecretKeyOfHex(trimmed(*text)) : std::nullopt;
  if (!secretKey) {
    error = secretFile.string() + ": not a secret key made by keygen";
    return false;
  }
  std::vector<UpdateFileDigest> files;
  if (!digests_of(folder, files, error)) return false;
  if (std::none_of(files.begin(), files.end(), [](const auto& f) { return f.name == "update.ini"; })) {
    error = folder.string() + ": no update.ini";
    return false;
  }
  // Opened only once the digests are taken and update.ini is found, because trunc would empty an
  // earlier signature on a run that then fails.
  std::ofstream out(folder / kSignatureName, std::ios::binary | std::ios::trunc);
  out << SignUpdateManifest(files, *secretKey);
  // flush pushes the buffered text out now, so a failed write shows here rather than going unseen
  // in the destructor.
  if (!out.flush()) {
    error = (folder / kSignatureName).string() + ": cannot be written";
    return false;
  }
  return true;
}

bool verify_folder(const std::string& publicKeyHex, const fs::path& folder, std::string& error) {
  const auto key = UpdatePublicKeyOfHex(trimmed(publicKeyHex));
  if (!key) {
    error = "not a public key (64 hex digits)";
    return false;
  }
  const auto signature = read_file(folder / kSignatureName);
  if (!signature) {
    error = "not signed: no update.sig";
    return false;
  }
  // The list of signed files is used only after the signature verifies with the key; the digests
  // taken below are then compared with that list.
  const auto signedFiles = VerifyUpdateManifest(*signature, *key);
  if (!signedFiles) {
    error = "update.sig does not verify with this key";
    return false;
  }
  std::vector<UpdateFileDigest> files;
  if (!digests_of(folder, files, error)) return false;
  for (const auto& f : files) {
    const FileSignature state = SignatureOf(f, *signedFiles);
    if (state == FileSignature::Signed) continue;
    error = f.name + (state == FileSignature::Unsigned ? ": not signed" : ": does not match its signature");
    return false;
  }
  return true;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string usage =
      "usage: kestrum-update keygen SECRETFILE\n"
      "       kestrum-update sign SECRETFILE FOLDER\n"
      "       kestrum-update verify PUBLICKEY FOLDER\n";
  // Help that was asked for goes to out with 0; an empty command line gets the same text on err
  // with 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << usage;
    return args.empty() ? 2 : 0;
  }
  std::string error;
  const std::string& command = args[0];
  if (command == "keygen" && args.size() == 2) {
    std::string publicKey;
    if (!make_key_pair(args[1], publicKey, error)) {
      err << "kestrum-update: " << error << "\n";
      return 1;
    }
    out << publicKey << "\n";
    return 0;
  }
  if (command == "sign" && args.size() == 3) {
    if (!sign_folder(args[1], args[2], error)) {
      err << "kestrum-update: " << error << "\n";
      return 1;
    }
    out << (fs::path(args[2]) / kSignatureName).string() << "\n";
    return 0;
  }
  if (command == "verify" && args.size() == 3) {
    if (!verify_folder(args[1], args[2], error)) {
      err << "kestrum-update: " << error << "\n";
      return 1;
    }
    out << "verified\n";
    return 0;
  }
  // Also reached by a known command with the wrong number of arguments, such as sign without a
  // folder.
  err << usage;
  return 2;
}

}  // namespace kupdate
