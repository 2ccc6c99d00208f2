#include "common/password_hash.h"

#include <sodium.h>

#include <array>
#include <string>


namespace {

constexpr std::u16string_view kArgon2idPrefix = u"$argon2id$";

// Argon2id with 7 MiB and five passes: of the commonly recommended settings,
// which defend equally, the one with the least memory. A handheld of 64 MB
// cannot give every check of the password much, and a small block stays in
// the cache, so a hash takes about half the time of 19 MiB and two passes.
// Hashes made with other limits still verify, as the stored text carries its
// own.
constexpr unsigned long long kOpsLimit = 5;
constexpr std::size_t kMemLimit = std::size_t{7} * 1024 * 1024;

// The password is hashed as the UTF-16LE bytes of its characters, as the
// device holds texts; the stored text itself is plain ASCII.
std::string BytesOf(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}
std::string Ascii(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The two texts' digests are compared, so the time taken tells nothing of
// where or whether they differ, nor of their lengths.
bool SameInConstantTime(const std::string& a, const std::string& b) {
  std::array<unsigned char, crypto_generichash_BYTES> da{}, db{};
  crypto_generichash(da.data(), da.size(), reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
  crypto_generichash(db.data(), db.size(), reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
  return sodium_memcmp(da.data(), db.data(), da.size()) == 0;
}

}  // namespace

std::u16string HashPassword(std::u16string_view password) {
  if (sodium_init() < 0) return {};
  const std::string plain = BytesOf(password);
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str(out.data(), plain.data(), plain.size(), kOpsLimit, kMemLimit) != 0) return {};
  const std::string text(out.data());
  return std::u16string(text.begin(), text.end());
}

bool IsPasswordHash(std::u16string_view stored) { return stored.starts_with(kArgon2idPrefix); }

bool PasswordMatches(std::u16string_view typed, std::u16string_view stored) {
  if (sodium_init() < 0) return false;
  const std::string plain = BytesOf(typed);
  if (!IsPasswordHash(stored)) return SameInConstantTime(plain, BytesOf(stored));
  const std::string hash = Ascii(stored);
  return crypto_pwhash_str_verify(hash.c_str(), plain.data(), plain.size()) == 0;
}
