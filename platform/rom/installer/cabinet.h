// Cabinet (CAB) files as far as the package installer checks them: the
// fixed header that tells a cabinet from any other file and a cut-off copy
// from a whole one (package_files.h unpacks them).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kp::rom {

enum class CabinetCheck {
  Ok,
  NotCabinet,  // no "MSCF" header, or one no cabinet has
  Truncated,   // shorter than its header says
};

// `bytes` holds at least the header; `file_size` is the file's whole size.
CabinetCheck check_cabinet(std::string_view bytes, std::uint64_t file_size);

// The size of the header check_cabinet reads.
inline constexpr std::size_t kCabinetHeaderSize = 36;

// A well-formed cabinet that stores `files` (name, bytes) uncompressed in
// one folder, for tests and demos that install packages.
std::string make_cabinet(std::span<const std::pair<std::string, std::string>> files);

}  // namespace kp::rom
