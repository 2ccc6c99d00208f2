/*
 * Turns each text line into a command and carries it out before the next is read. RunScriptFile
 * parses a line, skips it when the command is None, records its folder in the caller's
 * lastDirectory and passes it to the handler for its command. COPY alone needs a second parse,
 * because its last field still holds three values. Handlers report failures in message boxes and
 * return nothing, so one failed line doesn't stop the script.
 */
#include "admin/script_engine.h"

#include "ce/afx/c_file.h"
#include "ce/aygshell.h"
#include "ce/dialogs.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/text_lines.h"
#include "supervision/update_files.h"

namespace {

constexpr int kShowOpened = 11;

std::u16string UpperCase(std::u16string_view text) {
  std::u16string upper(text);
  // Only ASCII letters change, which is enough for matching the command words.
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

// At the first comma: before it, and after it; without a comma the first
// part is empty and the second the whole text.
std::pair<std::u16string, std::u16string> SplitAtComma(std::u16string_view text) {
  const auto comma = text.find(u',');
  if (comma == std::u16string_view::npos) return {std::u16string(), std::u16string(Trimmed(text))};
  return {std::u16string(Trimmed(text.substr(0, comma))), std::u16string(Trimmed(text.substr(comma + 1)))};
}

void Tell(HWND owner, const std::u16string& text, LPCWSTR caption) { MessageBoxW(owner, text.c_str(), caption, MB_OK); }

void RunLine(const std::u16string& file, const std::u16string& path, HWND owner) {
  // Programs by their lower-case ending; anything else goes to the shell.
  if (file.size() >= 3 && file.compare(file.size() - 3, 3, u"exe") == 0) {
    PROCESS_INFORMATION started{};
    // The path goes in as the program name with no command line, so a script can't pass arguments.
    if (!CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
      Tell(owner, u"Can't run " + path, u"Kestrum");
      return;
    }
    // Closing the handles doesn't end the program. Nothing waits for it either, so the next line
    // may run while it is still working.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return;
  }
  SHELLEXECUTEINFO execute{};
  execute.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS;
  execute.lpVerb = u"open";
  execute.lpFile = path.c_str();
  execute.nShow = kShowOpened;
  // An open request may succeed without starting a process, for instance when a running program
  // takes the document; there is then no handle to close.
  if (ShellExecuteEx(&execute) && execute.hProcess) CloseHandle(execute.hProcess);
}

void DeleteLine(const std::u16string& path, HWND owner) {
  try {
    CFile::Remove(path.c_str());
  } catch (const CFileException&) {
    Tell(owner, u"Cannot Del:" + path, u"Kestrum");
  }
}

void CopyLine(const std::u16string& file, const std::u16string& folderField, HWND owner,
              std::u16string& lastDirectory) {
  // From "\src\,b.txt,\dst\" come the source folder "\src\", the name "b.txt" and the destination
  // "\dst\"; with the file "a.txt", "\src\a.txt" is copied to "\dst\b.txt".
  const CopyFields fields = SplitCopyFields(folderField);
  lastDirectory = fields.sourceFolder;
  // When the source folder doesn't exist, the file field alone serves as the source path.
  const std::u16string source = FolderExists(fields.sourceFolder) ? fields.sourceFolder + file : file;
  const std::u16string destination = fields.destinationFolder + fields.destinationName;
  // FALSE lets the copy replace an existing destination file.
  if (!CopyFileW(source.c_str(), destination.c_str(), FALSE)) Tell(owner, u"Could Not Copy: " + source, u"Kestrum");
}

}  // namespace

ScriptLine ParseScriptLine(std::u16string_view line) {
  const auto first = line.find(u',');
  if (first == std::u16string_view::npos) return {};
  const std::u16string_view rest = line.substr(first + 1);
  const auto second = rest.find(u',');
  // A line without its folder would act on some other path.
  if (second == std::u16string_view::npos) return {};
  ScriptLine parsed;
  const std::u16string command = UpperCase(Trimmed(line.substr(0, first)));
  if (command == u"RUN") {
    parsed.command = ScriptCommand::Run;
  } else if (command == u"DEL") {
    parsed.command = ScriptCommand::Del;
  } else if (command == u"COPY") {
    parsed.command = ScriptCommand::Copy;
  } else {
    return {};
  }
  parsed.file = Trimmed(rest.substr(0, second));
  // Everything after the second comma is kept, further commas included, so COPY's remaining fields
  // reach SplitCopyFields intact.
  parsed.folderField = Trimmed(rest.substr(second + 1));
  return parsed;
}

CopyFields SplitCopyFields(std::u16string_view folderField) {
  CopyFields fields;
  auto [source, rest] = SplitAtComma(folderField);
  fields.sourceFolder = std::move(source);
  auto [name, destination] = SplitAtComma(rest);
  fields.destinationName = std::move(name);
  fields.destinationFolder = std::move(destination);
  return fields;
}

bool RunScriptFile(const std::u16string& path, HWND owner, std::u16string& lastDirectory) {
  return ForEachTextLine(path, [&](std::u16string_view text) {
    const ScriptLine line = ParseScriptLine(text);
    if (line.command == ScriptCommand::None) return;
    // Joined without a separator, so the folder field must end in a backslash: "\Temp\" and
    // "a.exe" give "\Temp\a.exe".
    const std::u16string target = line.folderField + line.file;
    // For COPY this is the whole three-part field for a moment; CopyLine replaces it with the
    // source folder.
    lastDirectory = line.folderField;
    switch (line.command) {
      case ScriptCommand::Run:
        RunLine(line.file, target, owner);
        break;
      case ScriptCommand::Del:
        DeleteLine(target, owner);
        break;
      case ScriptCommand::Copy:
        CopyLine(line.file, line.folderField, owner, lastDirectory);
        break;
      case ScriptCommand::None:
        break;
    }
  });
}
