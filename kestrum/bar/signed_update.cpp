/*
 * Lets an update through only when the check of its folder finds it installable.
 */
#include "bar/signed_update.h"

#include <string>

#include "common/update_folder_check.h"

bool MainProgramUpdateAccepted(std::u16string_view installRoot) {
  return CheckUpdateFolder(std::u16string(installRoot) + u"\\kvo\\update\\").Installable();
}
