// update.sig as an update brings it: a manifest of the update's files and
// its signature. Half the inputs are signed here with the target's own key,
// so that the manifest's lines are read at all.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/update_signature.h"
#include "fuzz_check.h"

namespace {

struct KeyPair {
  UpdatePublicKey publicKey{};
  UpdateSecretKey secretKey{};
  KeyPair() {
    // One key for every run, so that a finding replays.
    FUZZ_CHECK(sodium_init() >= 0);
    const unsigned char seed[crypto_sign_SEEDBYTES] = {};
    crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed);
  }
};

const KeyPair& Keys() {
  static const KeyPair keys;
  return keys;
}

std::string Signed(std::string_view manifest) {
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(),
                       Keys().secretKey.data());
  return std::string(manifest) + "signature " + HexOf(signature, sizeof signature) + "\n";
}

std::vector<UpdateFileDigest> Sorted(std::vector<UpdateFileDigest> files) {
  std::sort(files.begin(), files.end(), [](const UpdateFileDigest& a, const UpdateFileDigest& b) {
    return std::tie(a.name, a.size, a.sha256) < std::tie(b.name, b.size, b.sha256);
  });
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string file = data[0] & 1 ? Signed(text) : std::string(text);
  const auto files = VerifyUpdateManifest(file, Keys().publicKey);
  if (!files) return 0;
  // Every file read is a well-formed entry, and the files signed again read
  // as the same files.
  for (const UpdateFileDigest& f : *files) {
    FUZZ_CHECK(!f.name.empty() && f.name == LowerName(f.name) && f.name.find('\n') == std::string::npos);
    FUZZ_CHECK(SignatureOf(f, *files) != FileSignature::Unsigned);
  }
  auto again = VerifyUpdateManifest(SignUpdateManifest(*files, Keys().secretKey), Keys().publicKey);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(Sorted(*again) == Sorted(*files));
  return 0;
}
