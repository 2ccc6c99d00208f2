/*
 * Both functions hash first and then save through a callback that sets only the password field.
 */
#include "admin/stored_password.h"

#include "common/config_file.h"
#include "common/password_hash.h"

std::u16string SecureStoredPassword(std::u16string_view installRoot, ConfigRecord& record) {
  const std::u16string stored = TextOf(record.password);
  // An empty field opens nothing and hides nothing.
  if (stored.empty() || IsPasswordHash(stored)) return stored;
  const std::u16string hash = HashPassword(stored);
  // Without a hash the clear text stays in the record and the file, so a later call can try again.
  if (hash.empty()) return stored;
  SetText(record.password, hash);
  ConfigRecord inFile{};
  // The file is written only while it still holds this same clear text, so a different password
  // there is kept.
  if (ReadConfigRecord(installRoot, inFile) && TextOf(inFile.password) == stored)
    SaveConfigRecord(installRoot, record, [&hash](ConfigRecord& r) { SetText(r.password, hash); });
  return TextOf(record.password);
}

BOOL StoreNewPassword(std::u16string_view installRoot, ConfigRecord& record, std::u16string_view newPassword) {
  const std::u16string hash = HashPassword(newPassword);
  if (hash.empty()) return FALSE;
  return SaveConfigRecord(installRoot, record, [&hash](ConfigRecord& r) { SetText(r.password, hash); });
}
