// The signature of an update: "update.sig" beside update.ini in the staging
// folder, a manifest of every file that came with the update (its name in
// lower case, its size and SHA-256) signed with an Ed25519 key. A line each:
//
//   Kestrum update 1
//   file <sha256 hex> <size> <name>
//   ...
//   signature <Ed25519 signature of every byte above this line, hex>
//
// Host tools and the device share this text; neither reads files here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sodium.h>

inline constexpr std::u16string_view kUpdateSignatureName = u"update.sig";

using UpdatePublicKey = std::array<unsigned char, 32>;
using UpdateSecretKey = std::array<unsigned char, 64>;
using Sha256 = std::array<unsigned char, 32>;

struct UpdateFileDigest {
  std::string name;  // lower case
  std::uint64_t size = 0;
  Sha256 sha256{};
  bool operator==(const UpdateFileDigest&) const = default;
};

// Feeds a file's bytes piece by piece.
class CUpdateFileHasher {
 public:
  CUpdateFileHasher();
  void Add(const void* bytes, std::size_t count);
  UpdateFileDigest Finish(std::string_view name);

 private:
  crypto_hash_sha256_state m_state{};
  std::uint64_t m_size = 0;
};

// A new key pair; false when the library cannot start.
bool MakeUpdateKeyPair(UpdatePublicKey& publicKey, UpdateSecretKey& secretKey);
// The whole update.sig for these files (sorted by name here).
std::string SignUpdateManifest(std::vector<UpdateFileDigest> files, const UpdateSecretKey& secretKey);
// The files the signature covers, when `signatureFile` is well formed and
// signed by `key`; nothing otherwise.
std::optional<std::vector<UpdateFileDigest>> VerifyUpdateManifest(std::string_view signatureFile,
                                                                  const UpdatePublicKey& key);

// How a file stands with the files a signature covers.
enum class FileSignature { Signed, Unsigned, Changed };
FileSignature SignatureOf(const UpdateFileDigest& file, const std::vector<UpdateFileDigest>& signedFiles);

std::string HexOf(const unsigned char* bytes, std::size_t count);
// Exactly 64 hex digits; nothing for anything else.
std::optional<UpdatePublicKey> UpdatePublicKeyOfHex(std::string_view hex);
std::optional<UpdateSecretKey> UpdateSecretKeyOfHex(std::string_view hex);
// ASCII letters only: device names are compared by the device without case.
std::string LowerName(std::string_view name);
