/*
 * Decides whether the staged files may be installed by hashing each one and comparing it with the
 * signed manifest. The checks run in order: key, signature file, signature, then the files, and
 * the first failure ends with a refusal and its reason.
 */
#include "common/update_folder_check.h"

#include <optional>
#include <vector>

#include "ce/crt.h"
#include "ce/storage.h"
#include "common/device_files.h"
#include "common/installation_settings.h"
#include "common/update_signature.h"

namespace {

// Gives names the byte form that the manifest comparison uses, one to three bytes per UTF-16 unit:
// U+00E9 becomes C3 A9.
std::string NarrowName(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<UpdateFileDigest> DigestOfFile(const std::u16string& path, std::u16string_view name) {
  FILE* file = _wfopen(path.c_str(), u"rb");
  if (!file) return std::nullopt;
  CUpdateFileHasher hasher;
  char piece[16384];
  std::size_t got = 0;
  while ((got = fread(piece, 1, sizeof piece, file)) > 0) hasher.Add(piece, got);
  // fread returns 0 at the end and on an error alike. Without this test, done while the file is
  // still open, a partly read file would yield a digest.
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) return std::nullopt;
  return hasher.Finish(NarrowName(name));
}

UpdateFolderCheck Refused(std::u16string reason) { return {UpdateVerdict::Refused, std::move(reason)}; }

}  // namespace

UpdateFolderCheck CheckUpdateFolder(std::u16string_view stagingFolder) {
  const std::u16string keyText = ReadInstallationSettings().updateKey;
  // The default verdict is Unsigned, which counts as installable.
  if (keyText.empty()) return {};
  // A key that cannot be read admits nothing rather than everything.
  const auto key = UpdatePublicKeyOfHex(NarrowName(keyText));
  if (!key) return Refused(u"the update key is not a key");
  const std::u16string folder(stagingFolder);
  const auto signatureFile = ReadFileBytes(folder + std::u16string(kUpdateSignatureName));
  if (!signatureFile) return Refused(u"it is not signed");
  const auto signedFiles = VerifyUpdateManifest(*signatureFile, *key);
  if (!signedFiles) return Refused(u"its signature does not verify");
  for (const std::u16string& name : FileNamesIn(folder)) {
    // The signature file cannot contain its own digest, so it is left out, whatever the case of
    // its name.
    if (_wcsicmp(name.c_str(), std::u16string(kUpdateSignatureName).c_str()) == 0) continue;
    const auto digest = DigestOfFile(folder + name, name);
    if (!digest) return Refused(name + u" cannot be read");
    switch (SignatureOf(*digest, *signedFiles)) {
      case FileSignature::Signed:
        break;
      // One file that is not listed refuses the whole folder, even when the others match.
      case FileSignature::Unsigned:
        return Refused(name + u" is not signed");
      case FileSignature::Changed:
        return Refused(name + u" does not match its signature");
    }
  }
  // Also reached when the folder holds nothing but the signature file.
  return {UpdateVerdict::Verified, {}};
}
