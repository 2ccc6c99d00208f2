// The script engine: runs the lines of script.ini one after the other, on the
// user-interface thread, each a command word and comma-separated fields:
//   RUN,file,folder\                                  starts (or opens) folder\file
//   DEL,file,folder\                                  deletes folder\file
//   COPY,file,source\,name,destination\               copies source\file to destination\name
// Command words in any case; fields trimmed; any other line is ignored. A
// failing line shows its message and waits for OK before the next one runs.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

enum class ScriptCommand { None, Run, Del, Copy };

struct ScriptLine {
  ScriptCommand command = ScriptCommand::None;
  std::u16string file;
  std::u16string folderField;  // for COPY still the remaining three fields
};

// None for a line the engine ignores: no comma, no second comma, an
// unknown command word.
ScriptLine ParseScriptLine(std::u16string_view line);

struct CopyFields {
  std::u16string sourceFolder;
  std::u16string destinationName;
  std::u16string destinationFolder;
};
CopyFields SplitCopyFields(std::u16string_view folderField);

// Runs the script; false when it cannot be opened. `owner` owns the message
// boxes; `lastDirectory` receives each folder the engine examines.
bool RunScriptFile(const std::u16string& path, HWND owner, std::u16string& lastDirectory);
