// The device's own name and address as its image folder keeps them, so that
// they survive the device's restarts: one "name=value" line each.
#pragma once

#include <filesystem>

#include "net/network.h"

namespace kp::net {

// The settings in `file`; what is missing or not valid keeps its default.
NetworkSettings read_settings_file(const std::filesystem::path& file);
// Written whole (a new file renamed over the old one); false when it could not be.
bool write_settings_file(const std::filesystem::path& file, const NetworkSettings& settings);

}  // namespace kp::net
