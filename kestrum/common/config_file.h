// The configuration record and the reset block on the device's storage, for
// the programs that share them. Paths are below the installation root.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ce/types.h"
#include "common/config_record.h"
#include "common/installation_settings.h"
#include "common/reset_block.h"

// Reads the whole record file over `record`; a short file replaces only the
// start of it. FALSE, with `record` unchanged, when the file cannot be opened.
BOOL ReadConfigRecord(std::u16string_view installRoot, ConfigRecord& record);

// A writer's save: re-reads the file into `record`, lets `storeOwnFields`
// put the writer's fields into it (and nothing else), and writes the whole
// record back. FALSE when the file cannot be read (`record` is left as it
// was), is read-only, or the new record could not be put in place: the file
// keeps the record it held and `record` holds what was read, without the
// writer's fields, so that memory never claims a change the file lacks.
BOOL SaveConfigRecord(std::u16string_view installRoot, ConfigRecord& record,
                      const std::function<void(ConfigRecord&)>& storeOwnFields);

// The save of the shell's commands: SaveConfigRecord, and when it fails the
// message box "Can not save configuration" (caption "Kestrum") over `owner`,
// so that the administrator knows the change was not kept.
BOOL SaveConfigRecordOrReport(HWND owner, std::u16string_view installRoot, ConfigRecord& record,
                              const std::function<void(ConfigRecord&)>& storeOwnFields);

// Reads the reset block file over `block`, as far as the file goes.
BOOL ReadResetBlock(std::u16string_view installRoot, ResetBlock& block);
// Writes the whole block back into the existing file (its attributes kept);
// FALSE when there is no such file or the write fails.
BOOL WriteResetBlock(std::u16string_view installRoot, const ResetBlock& block);

struct StartUpLoad {
  bool firstStart = false;   // the reset block file was missing
  bool recordRead = false;   // the record was read from the file
  bool recordWritten = false;  // a first start wrote the new record
  bool blockRead = false;
  bool blockCreated = false;
};

// The shell's load at start-up. Without a reset block file this is the first
// start: the block file is created (hidden, system) holding the current time
// and a boot count of 0, and the record file is written with a new
// installation's record, unless it already holds a whole record (a block
// deleted, or a new card with the old record copied on), which is read and
// kept. Otherwise both are read; a missing record file is created empty and
// the record keeps the new installation's values it starts from. When the
// block file cannot be created, an existing record file is read rather than
// overwritten. `record` and `block` hold the result in every case.
StartUpLoad LoadAtStartUp(std::u16string_view installRoot, const InstallationSettings& settings,
                          ConfigRecord& record, ResetBlock& block);
