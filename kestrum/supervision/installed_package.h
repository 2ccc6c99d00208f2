// Whether the package of a CAB file is installed on the device: the
// installer records it under HKEY_LOCAL_MACHINE\Software\Apps\<name>, the
// name being the file's name up to its first ".", with a non-zero "Instl".
#pragma once

#include <string_view>

#include "ce/types.h"

BOOL IsPackageInstalled(std::u16string_view cabName);
