/*
 * Opens a file by starting a process: the file itself if it is a program, otherwise the program
 * that handles it. open() sorts out names, folders and .cab files first, then looks up the
 * registry command for the extension and verb, puts the document into it and splits the line into
 * program and arguments. Starts go through start(), and errors come back as a Launch without a
 * process that carries both a system error and a shell error code.
 */
#include "pocketpc/shell_executor.h"

#include "base/text.h"
#include "ce/aygshell.h"
#include "ce/storage.h"
#include "pocketpc/text_file.h"
#include "registry/registry.h"
#include "storage/storage.h"

namespace kp::pocketpc {

namespace {

// ERROR_BAD_FORMAT serves as its own shell code. Errors not listed here are reported as access
// denied.
int se_error_for(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return SE_ERR_PNF;
    case ERROR_SHARING_VIOLATION:
      return SE_ERR_SHARE;
    case ERROR_NO_ASSOCIATION:
      return SE_ERR_NOASSOC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return SE_ERR_OOM;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
      return static_cast<int>(ERROR_BAD_FORMAT);
    default:
      return SE_ERR_ACCESSDENIED;
  }
}

Launch failure(DWORD error, std::u16string program = {}, std::u16string arguments = {}) {
  Launch l;
  l.error = error;
  l.se_error = se_error_for(error);
  l.program = std::move(program);
  l.arguments = std::move(arguments);
  return l;
}

// Nothing is escaped, so a string that may contain a quote has to be refused before it comes here.
std::u16string quote(std::u16string_view s) { return u"\"" + std::u16string(s) + u"\""; }

}  // namespace

std::u16string_view extension_of(std::u16string_view path) {
  const auto slash = path.find_last_of(u"\\/");
  const auto name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot);
}

std::u16string lower_extension_of(std::u16string_view path) {
  std::u16string ext(extension_of(path));
  for (auto& c : ext)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return ext;
}

// With the document \a b.txt, the commands view.exe %1 and view.exe (no placeholder) both become
// view.exe "\a b.txt". A "%1" already in quotes gets the bare path, so quotes are not doubled.
// Other percent signs are copied as they are.
std::optional<std::u16string> ShellExecutor::expand_command(std::u16string_view command, std::u16string_view document) {
  // A quote inside the document would end the quoted argument early and split the path.
  if (document.find(u'"') != std::u16string_view::npos) return std::nullopt;
  std::u16string out;
  bool placed = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] == u'%' && i + 1 < command.size() && command[i + 1] == u'1') {
      const bool in_quotes = i > 0 && command[i - 1] == u'"' && i + 2 < command.size() && command[i + 2] == u'"';
      out += in_quotes ? std::u16string(document) : quote(document);
      placed = true;
      ++i;
    } else {
      out.push_back(command[i]);
    }
  }
  if (!placed) {
    while (!out.empty() && out.back() == u' ') out.pop_back();
    out += u" " + quote(document);
  }
  return out;
}

std::pair<std::u16string, std::u16string> ShellExecutor::split_program(std::u16string_view command_line) {
  const auto line = trim(command_line);
  if (line.empty()) return {};
  if (line.front() == u'"') {
    const auto close = line.find(u'"', 1);
    // With no closing quote the whole rest is the program.
    if (close == std::u16string_view::npos) return {std::u16string(line.substr(1)), {}};
    return {std::u16string(line.substr(1, close - 1)), std::u16string(trim(line.substr(close + 1)))};
  }
  // An unquoted path may contain blanks, so the line is cut after .exe first: \Program Files\a.exe
  // -x gives \Program Files\a.exe and -x. A blank or the end must follow, so a.exe.bak is not cut
  // there. Positions in the folded copy are used on line, so folding must keep the length.
  const auto folded = text::folded(line);
  for (std::size_t at = folded.find(u".EXE"); at != std::u16string::npos; at = folded.find(u".EXE", at + 1)) {
    const std::size_t end = at + 4;
    if (end == line.size() || line[end] == u' ' || line[end] == u'\t')
      return {std::u16string(line.substr(0, end)), std::u16string(trim(line.substr(end)))};
  }
  // With no .exe to go by, the program ends at the first blank.
  const auto blank = line.find_first_of(u" \t");
  if (blank == std::u16string_view::npos) return {std::u16string(line), {}};
  return {std::u16string(line.substr(0, blank)), std::u16string(trim(line.substr(blank)))};
}

// Without storage the result is the same as for a path that cannot be read: nothing.
std::optional<DWORD> ShellExecutor::attributes(std::u16string_view path) const {
  if (!storage_) return std::nullopt;
  DWORD a = 0;
  if (storage_->files().get_attributes(path, a) != ERROR_SUCCESS) return std::nullopt;
  return a;
}

// Takes two lookups: .txt may name the class txtfile, and the command then comes from
// HKEY_CLASSES_ROOT\txtfile\shell\open\command. A blank value at either step counts as no
// association.
std::optional<std::u16string> ShellExecutor::association(std::u16string_view extension, std::u16string_view verb) const {
  if (!registry_ || extension.empty()) return std::nullopt;
  const std::u16string root = u"HKEY_CLASSES_ROOT\\";
  auto progid = registry_->string(root + std::u16string(extension), u"");
  if (!progid || trim(*progid).empty()) return std::nullopt;
  auto command = registry_->string(root + std::u16string(trim(*progid)) + u"\\shell\\" + std::u16string(verb) +
                                       u"\\command",
                                   u"");
  if (!command || trim(*command).empty()) return std::nullopt;
  return std::u16string(trim(*command));
}

Launch ShellExecutor::start(std::u16string program, std::u16string arguments) {
  auto r = kernel_.start_process(program, arguments);
  // A failed start that gives no error code is reported as file not found, so the Launch does not
  // carry a zero error.
  if (!r.process) return failure(r.error ? r.error : ERROR_FILE_NOT_FOUND, std::move(program), std::move(arguments));
  Launch l;
  l.process = std::move(r.process);
  l.program = std::move(program);
  l.arguments = std::move(arguments);
  return l;
}

Launch ShellExecutor::open(std::u16string_view file_in, std::u16string_view parameters, std::u16string_view verb_in) {
  const auto file = trim(file_in);
  if (file.empty()) return failure(ERROR_FILE_NOT_FOUND);
  const std::u16string verb = verb_in.empty() ? std::u16string(u"open") : std::u16string(trim(verb_in));
  const bool opening = text::equal_nocase(verb, u"open");
  const auto ext = lower_extension_of(file);
  std::u16string path(file);
  // A name without a backslash is looked for in \Windows.
  if (path.find(u'\\') == std::u16string::npos) path = u"\\Windows\\" + path;
  // Programs start by the device's rules for names (a bare name is in
  // \Windows, ".exe" may be left out); a name without extension may also
  // be a folder.
  const bool folder = ext.empty() && attributes(path).value_or(0) & FILE_ATTRIBUTE_DIRECTORY;
  // The name goes on as it was given, not as path, and the caller's parameters are used in this
  // branch alone. Other verbs on a program go through the registry below.
  if (opening && (ext == u".exe" || (ext.empty() && !folder)))
    return start(std::u16string(file), std::u16string(trim(parameters)));
  // Checked before quote() wraps the path in the branches below.
  if (path.find(u'"') != std::u16string::npos) return failure(ERROR_INVALID_NAME, path);
  const auto attrs = attributes(path);
  if (!attrs) return failure(ERROR_FILE_NOT_FOUND, path);
  // Catches folders whose names contain a dot, as well as those recognised above.
  if (opening && (*attrs & FILE_ATTRIBUTE_DIRECTORY)) return start(programs_.file_explorer, quote(path));
  if (opening && ext == u".cab") return start(programs_.package_installer, quote(path));

  auto command = association(ext, verb);
  if (!command) return failure(ERROR_NO_ASSOCIATION, path);
  auto line = expand_command(*command, path);
  if (!line) return failure(ERROR_INVALID_NAME, path);
  auto [program, arguments] = split_program(*line);
  // A command that starts with an empty pair of quotes names no program.
  if (program.empty()) return failure(ERROR_NO_ASSOCIATION, path);
  return start(std::move(program), std::move(arguments));
}

}  // namespace kp::pocketpc
