// The record's file on the administrator's computer: read whole and checked,
// written by putting a complete new file in place of the old one, so that an
// interrupted write leaves the old record rather than a torn one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/config_record.h"

// Why these bytes are not a configuration record (wrong size, a flag that
// is neither 0 nor 1, a text without its end or not valid); none when they are.
std::optional<std::string> RecordProblem(const std::vector<unsigned char>& bytes);

// The record in `path`; ConfigToolError when it cannot be read or is not
// a record.
ConfigRecord ReadRecord(const std::filesystem::path& path);

// Replaces (or creates) `path` with the record in one rename; the file's
// permissions are kept. ConfigToolError when any step fails, `path` then
// unchanged.
void WriteRecord(const std::filesystem::path& path, const ConfigRecord& record);
