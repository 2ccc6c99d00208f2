// Opening a file the way the shell does: a program starts directly, a .cab
// goes to the package installer, a folder to File Explorer, and a document
// to the program its extension is registered with under HKEY_CLASSES_ROOT
// (.ext -> program identifier -> identifier\shell\<verb>\command, where %1
// stands for the document). The document's path always reaches the program
// as one quoted argument, so no file name can add arguments of its own.
//
// Baton holder only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ce/types.h"
#include "kernel/kernel.h"

namespace kp::registry {
class Registry;
}
namespace kp::storage {
class Storage;
}

namespace kp::pocketpc {

struct ShellPrograms {
  std::u16string package_installer = u"\\Windows\\wceload.exe";
  std::u16string file_explorer = u"\\Windows\\fexplore.exe";
};

struct Launch {
  DWORD error = ERROR_SUCCESS;  // the last error to report
  int se_error = 0;             // hInstApp's SE_ERR_ value on failure
  std::shared_ptr<kernel::Process> process;
  std::u16string program;    // what was started, or would have been
  std::u16string arguments;
  bool ok() const { return process != nullptr; }
};

class ShellExecutor {
 public:
  ShellExecutor(kernel::Kernel& kernel, storage::Storage* storage, registry::Registry* registry)
      : kernel_(kernel), storage_(storage), registry_(registry) {}

  void set_programs(ShellPrograms programs) { programs_ = std::move(programs); }
  const ShellPrograms& programs() const { return programs_; }

  // verb: empty or "open" for the usual action.
  Launch open(std::u16string_view file, std::u16string_view parameters = {}, std::u16string_view verb = {});

  // The command line an association's command gives for a document: %1
  // replaced by the path, quoted unless the command quotes it already, or
  // the quoted path appended when there is no %1. Null when the path holds
  // a quote, which no device file name does.
  static std::optional<std::u16string> expand_command(std::u16string_view command, std::u16string_view document);
  // Splits a command line into the program and its arguments: a quoted
  // program, or one ending in ".exe" (which may hold blanks), or the first word.
  static std::pair<std::u16string, std::u16string> split_program(std::u16string_view command_line);

 private:
  Launch start(std::u16string program, std::u16string arguments);
  // The registered command for a document's extension and verb.
  std::optional<std::u16string> association(std::u16string_view extension, std::u16string_view verb) const;
  std::optional<DWORD> attributes(std::u16string_view path) const;

  kernel::Kernel& kernel_;
  storage::Storage* storage_;
  registry::Registry* registry_;
  ShellPrograms programs_;
};

// The extension with its dot ("" when the name has none), from the last
// path part only.
std::u16string_view extension_of(std::u16string_view path);
// The same in lower case (ASCII letters), for comparing with ".exe".
std::u16string lower_extension_of(std::u16string_view path);

}  // namespace kp::pocketpc
