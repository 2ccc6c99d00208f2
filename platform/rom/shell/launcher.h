// Starting what a user taps: a program is started with its arguments; a
// document is opened with the program its extension is registered for
// (HKEY_CLASSES_ROOT\.ext -> class -> shell\open\command, "%1" standing
// for the document).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kp::rom {

struct LaunchCommand {
  std::u16string program;
  std::u16string arguments;
};

// The command a document opens with, from a registered command text such
// as "\Windows\pword.exe %1" or "\Windows\wceload.exe \"%1\"". The
// document is always one quoted argument, so no file name can add
// arguments of its own; a command without "%1" gets it appended.
LaunchCommand command_for_document(std::u16string_view registered, std::u16string_view document);

// What opening `path` starts; null when it is a document of no registered
// type. Reads the registry.
std::optional<LaunchCommand> resolve_launch(std::u16string_view path, std::u16string_view arguments = {});

// Starts it; false (with the last error set) when nothing could be started.
bool launch(std::u16string_view path, std::u16string_view arguments = {});

}  // namespace kp::rom
