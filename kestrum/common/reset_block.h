// The reset block: 40 bytes in \2577\AUTORUN.DLL on the storage card, which
// survives a hard reset. It holds the last time the shell saved (UTC) and the
// boot count seen at the last start; the reserved bytes are carried through.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "ce/types.h"

struct ResetBlock {
  static constexpr std::size_t kSize = 40;
  using Bytes = std::array<BYTE, kSize>;

  static ResetBlock Decode(const Bytes& bytes);
  // Replaces the start of `block` with the bytes present (a short file).
  static void DecodeOver(ResetBlock& block, std::span<const BYTE> bytes);
  Bytes Encode() const;

  // Whether `lastTime` is a date and time at all. A block of garbage bytes
  // (a month of 13, all 0xFF) holds no saved time.
  bool HasSavedTime() const;

  std::array<BYTE, 16> reserved{};  // 0
  SYSTEMTIME lastTime{};            // 16
  DWORD bootCount = 0;              // 32
  std::array<BYTE, 4> reserved2{};  // 36
};
