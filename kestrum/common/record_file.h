// Whole-file transfers of the fixed-size records (the configuration record
// and the reset block). A record is read from byte 0 as far as the file goes,
// and written by putting a complete new file in place of the old one, so the
// file holds either the old record or the new one, never a mixture: not after
// a failed write, a full card or a card pulled during the save.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ce/types.h"

// Up to `size` bytes from the start of the file, which may be read-only; null
// when the file cannot be opened.
std::optional<std::vector<BYTE>> ReadRecordFile(const std::u16string& path, std::size_t size);

// Makes `bytes` the whole content of `path`: written to `tempPath` first,
// then copied over `path` in one step, with `attributes` (0: normal).
// Returns FALSE, leaving `path` as it was, when any step fails.
BOOL ReplaceRecordFile(const std::u16string& path, const std::u16string& tempPath, std::span<const BYTE> bytes,
                       DWORD attributes);

BOOL FileExists(const std::u16string& path);
// An empty file, as "w+b" leaves it.
BOOL CreateEmptyFile(const std::u16string& path);
