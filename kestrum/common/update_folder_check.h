// Whether the files waiting in the update staging folder may be installed:
// with the installation's update key set, only when update.sig signs every
// one of them as it is; without a key, always. Files the signature names
// that are no longer there (already installed, or not yet arrived) are no
// reason to refuse.
#pragma once

#include <string>
#include <string_view>

enum class UpdateVerdict {
  Unsigned,  // the installation has no update key
  Verified,
  Refused,
};

struct UpdateFolderCheck {
  UpdateVerdict verdict = UpdateVerdict::Unsigned;
  std::u16string reason;  // why it was refused
  bool Installable() const { return verdict != UpdateVerdict::Refused; }
};

// `stagingFolder` ends with a backslash.
UpdateFolderCheck CheckUpdateFolder(std::u16string_view stagingFolder);
