// The installation's response key as the device keeps it.
#pragma once

#include <optional>

#include "common/response_code.h"

// The key under HKEY_LOCAL_MACHINE\Software\Kestrum "ResponseKey"; none when
// the value is missing or not a key, and then no response opens the gate.
std::optional<ResponseKey> ReadResponseKey();
