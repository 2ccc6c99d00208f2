/*
 * Writes and checks the signed manifest of an update. For signing, digests are sorted, written as
 * lines and followed by a signature over that text. For checking, the signature is verified over
 * the raw bytes before any file line is parsed, and SignatureOf then compares a file with the
 * resulting list. FileLine and ParseFileLine are two ends of one format and must change together.
 * Names are compared in lower case, which both the hasher and the parser enforce.
 */
#include "common/update_signature.h"

#include <algorithm>

namespace {

// The line break belongs to the header, so whatever follows this prefix starts on a new line.
constexpr std::string_view kHeader = "Kestrum update 1\n";
constexpr std::string_view kFilePrefix = "file ";
constexpr std::string_view kSignaturePrefix = "signature ";

// sodium_init returns 1 when the library is already running, so repeated calls succeed.
bool SodiumReady() { return sodium_init() >= 0; }

template <std::size_t N>
std::optional<std::array<unsigned char, N>> BytesOfHex(std::string_view hex) {
  if (hex.size() != 2 * N) return std::nullopt;
  std::array<unsigned char, N> out{};
  std::size_t written = 0;
  // With no characters to ignore and no end pointer, a character that is not a hex digit makes the
  // conversion fail.
  if (sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &written, nullptr) != 0 || written != N)
    return std::nullopt;
  return out;
}

std::string FileLine(const UpdateFileDigest& f) {
  return std::string(kFilePrefix) + HexOf(f.sha256.data(), f.sha256.size()) + " " + std::to_string(f.size) + " " +
         f.name + "\n";
}

std::optional<UpdateFileDigest> ParseFileLine(std::string_view line) {
  if (!line.starts_with(kFilePrefix)) return std::nullopt;
  line.remove_prefix(kFilePrefix.size());
  const auto hashEnd = line.find(' ');
  if (hashEnd == std::string_view::npos) return std::nullopt;
  const auto hash = BytesOfHex<32>(line.substr(0, hashEnd));
  const auto sizeEnd = line.find(' ', hashEnd + 1);
  // The last condition catches two spaces in a row, which would be an empty size read as 0.
  if (!hash || sizeEnd == std::string_view::npos || sizeEnd == hashEnd + 1) return std::nullopt;
  UpdateFileDigest f;
  f.sha256 = *hash;
  for (char c : line.substr(hashEnd + 1, sizeEnd - hashEnd - 1)) {
    // Tested before each digit is added, so that size * 10 + 9 still fits in 64 bits.
    if (c < '0' || c > '9' || f.size > (UINT64_MAX - 9) / 10) return std::nullopt;
    f.size = f.size * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The name is the rest of the line, so it may contain spaces; only the first two spaces separate
  // fields.
  f.name = std::string(line.substr(sizeEnd + 1));
  // A name with capitals could not match any digest from Finish, which lowers its names.
  if (f.name.empty() || f.name != LowerName(f.name)) return std::nullopt;
  return f;
}

}  // namespace

CUpdateFileHasher::CUpdateFileHasher() {
  SodiumReady();
  crypto_hash_sha256_init(&m_state);
}

void CUpdateFileHasher::Add(const void* bytes, std::size_t count) {
  crypto_hash_sha256_update(&m_state, static_cast<const unsigned char*>(bytes), count);
  m_size += count;
}

// Finalizing ends the hash state, so each file needs a hasher of its own.
UpdateFileDigest CUpdateFileHasher::Finish(std::string_view name) {
  UpdateFileDigest f;
  f.name = LowerName(name);
  f.size = m_size;
  crypto_hash_sha256_final(&m_state, f.sha256.data());
  return f;
}

bool MakeUpdateKeyPair(UpdatePublicKey& publicKey, UpdateSecretKey& secretKey) {
  return SodiumReady() && crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

std::string SignUpdateManifest(std::vector<UpdateFileDigest> files, const UpdateSecretKey& secretKey) {
  // Sorted so that the manifest does not depend on the order of the input; the vector is a copy,
  // so the caller's order stays.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::string manifest(kHeader);
  for (const auto& f : files) manifest += FileLine(f);
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  SodiumReady();
  // Covers the header and the file lines including the last line break, the same range that
  // VerifyUpdateManifest cuts out.
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(manifest.data()),
                       manifest.size(), secretKey.data());
  return manifest + std::string(kSignaturePrefix) + HexOf(signature.data(), signature.size()) + "\n";
}

std::optional<std::vector<UpdateFileDigest>> VerifyUpdateManifest(std::string_view signatureFile,
                                                                  const UpdatePublicKey& key) {
  if (!SodiumReady() || !signatureFile.starts_with(kHeader)) return std::nullopt;
  // The signature line is the last one; everything before it is signed.
  std::string_view body = signatureFile;
  // Only one line break is dropped; a further blank line would be taken for the signature line and
  // rejected.
  if (body.ends_with('\n')) body.remove_suffix(1);
  const auto lastLine = body.rfind('\n');
  // A file with nothing but the header ends here, having no second line.
  if (lastLine == std::string_view::npos) return std::nullopt;
  const std::string_view manifest = signatureFile.substr(0, lastLine + 1);
  std::string_view signatureLine = body.substr(lastLine + 1);
  if (!signatureLine.starts_with(kSignaturePrefix)) return std::nullopt;
  signatureLine.remove_prefix(kSignaturePrefix.size());
  const auto signature = BytesOfHex<crypto_sign_BYTES>(signatureLine);
  if (!signature || crypto_sign_verify_detached(signature->data(),
                                                reinterpret_cast<const unsigned char*>(manifest.data()),
                                                manifest.size(), key.data()) != 0)
    return std::nullopt;
  std::vector<UpdateFileDigest> files;
  // The header's only line break is its last character, so the manifest reaches at least that far
  // and this start is in range.
  std::string_view rest = manifest.substr(kHeader.size());
  while (!rest.empty()) {
    // The manifest ends with a line break, so one is found for every line and `end` is never npos.
    const auto end = rest.find('\n');
    const auto f = ParseFileLine(rest.substr(0, end));
    // One malformed line rejects the whole list, even under a valid signature. A manifest without
    // file lines gives an empty list, which is not a failure.
    if (!f) return std::nullopt;
    files.push_back(*f);
    rest.remove_prefix(end + 1);
  }
  return files;
}

FileSignature SignatureOf(const UpdateFileDigest& file, const std::vector<UpdateFileDigest>& signedFiles) {
  // When a name is listed twice, the first entry decides.
  const auto listed = std::find_if(signedFiles.begin(), signedFiles.end(),
                                   [&](const UpdateFileDigest& s) { return s.name == file.name; });
  if (listed == signedFiles.end()) return FileSignature::Unsigned;
  // The names already agree, so a difference here lies in the size or the hash.
  return *listed == file ? FileSignature::Signed : FileSignature::Changed;
}

std::string HexOf(const unsigned char* bytes, std::size_t count) {
  // sodium_bin2hex also writes a terminator: 32 bytes need 65 characters, of which 64 remain after
  // pop_back.
  std::string hex(count * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, count);
  hex.pop_back();
  return hex;
}

std::optional<UpdatePublicKey> UpdatePublicKeyOfHex(std::string_view hex) { return BytesOfHex<32>(hex); }
std::optional<UpdateSecretKey> UpdateSecretKeyOfHex(std::string_view hex) { return BytesOfHex<64>(hex); }

std::string LowerName(std::string_view name) {
  std::string lower(name);
  // Bytes of 0x80 and above pass unchanged, so multi-byte characters stay intact.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}
