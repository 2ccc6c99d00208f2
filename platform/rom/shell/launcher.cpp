/*
 * Turns a path into a program and an argument string, then starts a process with them. launch
 * refuses a path holding a quote, has resolve_launch pick the program, and passes the result to
 * CreateProcessW. For a document, resolve_launch follows two registry defaults, extension to class
 * and class to command, and command_for_document splits that command and fits the document in.
 */
#include "rom/shell/launcher.h"

#include "base/text.h"
#include "ce/kernel.h"
#include "ce/registry.h"

namespace kp::rom {

namespace {

constexpr DWORD kNoAssociation = 1155;  // ERROR_NO_ASSOCIATION

std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

std::optional<std::u16string> default_value(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR buffer[MAX_PATH * 2] = {};
  // One WCHAR is held back from the size, so the zeroed buffer still ends the string when the
  // stored value has no terminator.
  DWORD type = 0, size = sizeof buffer - sizeof(WCHAR);
  const LONG r = RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::u16string(buffer);
}

bool is_program(std::u16string_view path) {
  return path.size() >= 4 && text::equal_nocase(path.substr(path.size() - 4), u".exe");
}

}  // namespace

// The document is wrapped in quotes without escaping, so it must not hold a quote itself; launch
// checks that first.
LaunchCommand command_for_document(std::u16string_view registered, std::u16string_view document) {
  std::u16string_view command = trim(registered);
  LaunchCommand c;
  // The program: quoted, or up to ".exe", or up to the first blank.
  std::u16string_view rest;
  if (!command.empty() && command.front() == u'"') {
    const auto close = command.find(u'"', 1);
    c.program = command.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1);
    rest = close == std::u16string_view::npos ? std::u16string_view{} : command.substr(close + 1);
  } else {
    const std::u16string folded = text::folded(command);
    auto end = folded.find(text::folded(u".exe"));
    // In \Windows\pword.exe %1 the match is at 14, so end is 18 and the rest is the blank and %1.
    // The offset comes from the folded copy, so folding must keep the length.
    end = end == std::u16string::npos ? command.find(u' ') : end + 4;
    c.program = command.substr(0, end);
    rest = end == std::u16string_view::npos ? std::u16string_view{} : command.substr(end);
  }
  std::u16string args(trim(rest));
  const std::u16string quoted = u"\"" + std::u16string(document) + u"\"";
  const auto mark = args.find(u"%1");
  if (mark == std::u16string::npos) {
    if (!args.empty()) args += u' ';
    args += quoted;
  } else {
    // For "%1" already in quotes, mark is 1 and both neighbours are quotes, so the bare name goes
    // in; otherwise the quotes come with it.
    const bool in_quotes = mark > 0 && args[mark - 1] == u'"' && mark + 2 < args.size() && args[mark + 2] == u'"';
    args.replace(mark, 2, in_quotes ? std::u16string(document) : quoted);
  }
  c.arguments = std::move(args);
  return c;
}

std::optional<LaunchCommand> resolve_launch(std::u16string_view path, std::u16string_view arguments) {
  // The caller's arguments count only for a program; a document's come from the registered
  // command.
  if (is_program(path)) return LaunchCommand{std::u16string(path), std::u16string(arguments)};
  const auto slash = path.rfind(u'\\');
  const auto dot = path.rfind(u'.');
  // A dot before the last backslash belongs to a folder: \My.Docs\readme has its dot at 3 and that
  // backslash at 8, so there is no extension.
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return std::nullopt;
  const auto type = default_value(HKEY_CLASSES_ROOT, std::u16string(path.substr(dot)));
  if (!type || type->empty()) return std::nullopt;
  const auto command = default_value(HKEY_CLASSES_ROOT, *type + u"\\shell\\open\\command");
  if (!command || command->empty()) return std::nullopt;
  return command_for_document(*command, path);
}

bool launch(std::u16string_view path, std::u16string_view arguments) {
  // A quote in a document's name would let it end its argument early.
  if (path.find(u'"') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  const auto command = resolve_launch(path, arguments);
  if (!command) {
    SetLastError(kNoAssociation);
    return false;
  }
  PROCESS_INFORMATION pi{};
  std::u16string args = command->arguments;
  if (!CreateProcessW(command->program.c_str(), args.empty() ? nullptr : args.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, nullptr, &pi))
    return false;
  // Closing the handles doesn't end the program; keeping them would leak two for each start.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace kp::rom
