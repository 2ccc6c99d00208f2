// The registry a hard reset restores.
#pragma once

#include <span>

#include "ce/types.h"

namespace kp::registry {

struct RomValue {
  const char16_t* key;   // "HKEY_CLASSES_ROOT\\.txt"
  const char16_t* name;  // null: the key alone; "" the default value
  DWORD type;            // REG_DWORD or REG_SZ
  DWORD number;
  const char16_t* text;
};

std::span<const RomValue> rom_defaults();

}  // namespace kp::registry
