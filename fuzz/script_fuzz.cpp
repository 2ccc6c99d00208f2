// script.ini as the administrator's card brings it: lines of RUN, DEL and
// COPY commands with comma-separated fields.
#include <cstdint>
#include <string>

#include "admin/script_engine.h"
#include "common/text_lines.h"
#include "device_text.h"
#include "fuzz_check.h"

namespace {

// Trimming a trimmed text again must change nothing, so equality with its own trimmed form is the
// test.
bool IsTrimmed(const std::u16string& text) { return Trimmed(text) == text; }
bool HasComma(const std::u16string& text) { return text.find(u',') != std::u16string::npos; }

// Each word has a different letter case, so the second parse in CheckLine also requires that
// commands are recognized whatever their case. None gives an empty word, but CheckLine returns
// before asking for it.
std::u16string CommandWord(ScriptCommand command) {
  switch (command) {
    case ScriptCommand::Run:
      return u"run";
    case ScriptCommand::Del:
      return u"Del";
    case ScriptCommand::Copy:
      return u"COPY";
    case ScriptCommand::None:
      break;
  }
  return {};
}

void CheckLine(std::u16string_view text) {
  const ScriptLine line = ParseScriptLine(text);
  if (line.command == ScriptCommand::None) return;
  // A command has its word and both fields, trimmed, the file without a comma.
  FUZZ_CHECK(!HasComma(line.file));
  FUZZ_CHECK(IsTrimmed(line.file) && IsTrimmed(line.folderField));
  // For RUN with file a.exe and folder \Temp, the rebuilt line is " run , a.exe", a tab, ",\Temp"
  // and a newline. The added blanks must be trimmed off again, leaving the same command and
  // fields.
  const ScriptLine again = ParseScriptLine(u" " + CommandWord(line.command) + u" , " + line.file + u"\t," +
                                           line.folderField + u"\n");
  FUZZ_CHECK(again.command == line.command && again.file == line.file && again.folderField == line.folderField);
  if (line.command != ScriptCommand::Copy) return;
  const CopyFields fields = SplitCopyFields(line.folderField);
  // Only the first two parts are held to have no comma; the destination folder is checked for
  // trimming alone.
  FUZZ_CHECK(!HasComma(fields.sourceFolder) && !HasComma(fields.destinationName));
  FUZZ_CHECK(IsTrimmed(fields.sourceFolder) && IsTrimmed(fields.destinationName) &&
             IsTrimmed(fields.destinationFolder));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextStream file(DeviceTextOf(std::string(data, data + size)));
  ForEachTextLineIn(file.get(), CheckLine);
  return 0;
}
