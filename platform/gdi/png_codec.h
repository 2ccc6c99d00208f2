// PNG files in and out of surfaces. Any broken input gives nothing back,
// never a crash.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "gdi/surface.h"

namespace kp::gdi::png {

// Null when the bytes are not a complete, valid PNG or the image is too big.
std::unique_ptr<Surface> decode(std::span<const std::uint8_t> bytes);
std::unique_ptr<Surface> read_file(const std::filesystem::path& file);

// Writes RGB without alpha (the screen is opaque); false on any failure.
bool write_opaque(const Surface& surface, const std::filesystem::path& file);

}  // namespace kp::gdi::png
