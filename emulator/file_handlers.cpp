// push, pull, ls, cat, rm, install.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/text.h"
#include "device_session.h"
#include "handler_table.h"
#include "installer.h"

namespace kp::emulator {

namespace {

// Codes without a phrase of their own keep their number, so an unlisted 87 becomes "error 87" and
// can still be looked up.
std::string why(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "no such file or folder on the device";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_SHARING_VIOLATION: return "in use by a running program";
    case ERROR_NOT_READY: return "the storage card is not inserted";
    case ERROR_INVALID_NAME: return "not a valid device path";
    case ERROR_DISK_FULL: return "the device is full";
    case ERROR_ALREADY_EXISTS: return "already exists";
    default: return "error " + std::to_string(error);
  }
}

// Joins command, path and reason, so an ERROR_ACCESS_DENIED from rm on \a.txt reads "rm: \a.txt:
// access denied". The path is passed separately from the arguments because pull may have to name
// an entry deep inside the folder that was asked for.
Reply failed(const std::string& command, const std::string& path, DWORD error) {
  return Reply::fail(command + ": " + path + ": " + why(error));
}

// The ROM's files stay as they are, whoever asks.
std::optional<Reply> rom_refusal(DeviceSession& s, const std::string& command, const std::string& path, bool tree) {
  // Both answers are copied out of the on_device call and turned into a reply afterwards. The
  // single-file answer is tested first, so its wording wins if both are true. With tree false the
  // second lookup is skipped and folder stays false.
  bool file = false, folder = false;
  s.on_device([&] {
    const auto& files = s.device().storage().files();
    file = files.in_rom(text::from_utf8(path), false);
    folder = tree && files.in_rom(text::from_utf8(path), true);
  });
  if (file) return Reply::fail(command + ": " + path + ": a file of the device's ROM cannot be changed");
  if (folder) return Reply::fail(command + ": " + path + ": holds files of the device's ROM, which cannot be changed");
  return std::nullopt;
}

// The callers here use this from inside an on_device call; keep to that when adding one.
storage::Storage& storage_of(DeviceSession& s) { return s.device().storage(); }

// A path that cannot be looked up gives false, just as a plain file does. Callers then go on to
// the storage call itself, which reports the missing path.
bool device_folder(DeviceSession& s, const std::u16string& path) {
  DWORD attrs = 0;
  return storage_of(s).files().get_attributes(path, attrs) == ERROR_SUCCESS && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// Strips every trailing separator before adding exactly one. "\Temp\" with "a.txt" gives
// "\Temp\a.txt", and the root "\" is stripped to nothing, so "\" with "Temp" gives "\Temp" and not
// "\\Temp".
std::u16string child_path(const std::u16string& folder, std::u16string_view name) {
  std::u16string out = folder;
  while (!out.empty() && (out.back() == u'\\' || out.back() == u'/')) out.pop_back();
  return out + u"\\" + std::u16string(name);
}

// A host folder and everything in it onto the device, folders first.
Reply push_folder(DeviceSession& s, const std::filesystem::path& host, const std::string& device) {
  // Pairs of host source and device target. The host tree is walked completely before the device
  // is touched, so an unreadable host file ends the command with nothing copied.
  std::vector<std::pair<std::filesystem::path, std::u16string>> files;
  // Starts with the target folder itself, so it is made even when the host folder is empty.
  std::vector<std::u16string> folders{text::from_utf8(device)};
  std::error_code ec;
  // The iterator yields a folder before its contents, which keeps the folders list in parent-first
  // order. A failed start or step ends the loop with ec set, and the test after the loop reports
  // it.
  for (auto it = std::filesystem::recursive_directory_iterator(host, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::u16string target = text::from_utf8(device);
    // Rebuilds the path below host part by part, turning host separators into device ones: pushing
    // /h/src to \Temp sends /h/src/b/c.txt to \Temp\b\c.txt.
    for (const auto& part : std::filesystem::relative(it->path(), host, ec)) target = child_path(target, text::from_utf8(part.string()));
    if (it->is_directory(ec)) {
      folders.push_back(target);
    } else if (it->is_regular_file(ec)) {
      // Entries that are neither folders nor regular files match neither branch and are skipped.
      if (::access(it->path().c_str(), R_OK) != 0) return Reply::fail("push: " + it->path().string() + ": cannot be read");
      files.emplace_back(it->path(), target);
    }
  }
  if (ec) return Reply::fail("push: cannot read " + host.string() + ": " + ec.message());
  std::string failure;
  // Folders come before files so that each target has its parent. The first failure leaves the
  // lambda, and nothing already made or copied is undone here.
  s.on_device([&] {
    for (const auto& f : folders)
      if (DWORD e = storage_of(s).make_directories(f)) {
        failure = "push: " + text::to_utf8(f) + ": " + why(e);
        return;
      }
    for (const auto& [from, to] : files) {
      // ROM files are tested target by target, because the pushed folder may merge into a device
      // folder that already holds some. The lookup is made directly, as this code is already
      // inside on_device.
      if (storage_of(s).files().in_rom(to, false)) {
        failure = "push: " + text::to_utf8(to) + ": a file of the device's ROM cannot be changed";
        return;
      }
      if (DWORD e = storage_of(s).push(from, to)) {
        failure = "push: " + text::to_utf8(to) + ": " + why(e);
        return;
      }
    }
  });
  if (!failure.empty()) return Reply::fail(failure);
  return Reply::ok();
}

Reply push(DeviceSession& s, const Arguments& a, const std::string&) {
  const std::filesystem::path host = a.at(0);
  std::error_code ec;
  if (std::filesystem::is_directory(host, ec)) {
    // Copying a whole tree has to be asked for; without the flag a folder is refused before the
    // device is involved.
    if (!a.flag("--recursive")) return Reply::fail("push: " + a.at(0) + " is a folder (push -r copies it whole)");
    return push_folder(s, host, a.at(1));
  }
  if (!std::filesystem::is_regular_file(host, ec))
    return Reply::fail("push: " + a.at(0) + ": no such file on this computer");
  if (::access(host.c_str(), R_OK) != 0) return Reply::fail("push: " + a.at(0) + ": cannot be read");
  // The target is one file, so only an exact ROM file matters and tree is false. Folders took the
  // branch above and are tested in push_folder.
  if (auto refused = rom_refusal(s, "push", a.at(1), false)) return *refused;
  DWORD e = 0;
  s.on_device([&] { e = storage_of(s).push(host, text::from_utf8(a.at(1))); });
  if (e) return failed("push", a.at(1), e);
  return Reply::ok();
}

// A device folder and everything in it to a new or existing host folder.
DWORD pull_folder(DeviceSession& s, const std::u16string& device, const std::filesystem::path& host,
                  std::string& failed_path) {
  std::error_code ec;
  // An existing host folder is no error, so a pull into one merges with what is there.
  std::filesystem::create_directories(host, ec);
  if (ec) {
    failed_path = host.string();
    // The result is a device error code, so a host failure is mapped onto one, and failed_path
    // names the host folder to show which side it was.
    return ERROR_ACCESS_DENIED;
  }
  std::vector<WIN32_FIND_DATAW> found;
  const DWORD listed = storage_of(s).list(child_path(device, u"*"), found);
  // These two codes mean that nothing matched. For a folder that is simply empty, so the loop
  // below runs zero times and the host folder stays empty.
  if (listed && listed != ERROR_NO_MORE_FILES && listed != ERROR_FILE_NOT_FOUND) {
    failed_path = text::to_utf8(device);
    return listed;
  }
  for (const auto& f : found) {
    const std::u16string name(text::view(f.cFileName));
    const std::u16string from = child_path(device, name);
    const auto to = host / text::to_utf8(name);
    // Recursion passes the same failed_path down, and the whole tree is copied within the single
    // on_device call made by pull.
    const DWORD e = f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? pull_folder(s, from, to, failed_path)
                                                                 : storage_of(s).pull(from, to);
    if (e) {
      if (failed_path.empty()) failed_path = text::to_utf8(from);
      return e;
    }
  }
  return ERROR_SUCCESS;
}

Reply pull(DeviceSession& s, const Arguments& a, const std::string&) {
  const std::u16string device = text::from_utf8(a.at(0));
  std::filesystem::path host = a.at(1);
  std::error_code ec;
  bool folder = false;
  // Asked first, because the answer decides both whether the flag is needed and how the host path
  // is read.
  s.on_device([&] { folder = device_folder(s, device); });
  if (folder && !a.flag("--recursive")) return Reply::fail("pull: " + a.at(0) + " is a folder (pull -r copies it whole)");
  if (!folder && std::filesystem::is_directory(host, ec)) {
    // A file pulled into an existing host folder keeps its name: \Temp\a.txt to /out becomes
    // /out/a.txt. With no separator find_last_of returns npos, and npos + 1 wraps to 0, so the
    // whole argument is the name.
    const auto leaf = a.at(0).substr(a.at(0).find_last_of("\\/") + 1);
    host /= leaf;
  } else if (!std::filesystem::is_directory(host.parent_path(), ec)) {
    return Reply::fail("pull: " + host.parent_path().string() + ": no such folder on this computer");
  }
  DWORD e = 0;
  std::string failed_path;
  // For a folder, host itself becomes the copy: pulling \A to /out writes \A\x to /out/x, without
  // an A level between.
  s.on_device([&] { e = folder ? pull_folder(s, device, host, failed_path) : storage_of(s).pull(device, host); });
  if (e) return failed("pull", failed_path.empty() ? a.at(0) : failed_path, e);
  return Reply::ok();
}

Reply cat(DeviceSession& s, const Arguments& a, const std::string&) {
  // Being optional, this keeps a failed read apart from an empty result, which is still a
  // successful reply.
  std::optional<std::string> bytes;
  bool folder = false;
  s.on_device([&] {
    folder = device_folder(s, text::from_utf8(a.at(0)));
    if (!folder) bytes = storage_of(s).read_file(text::from_utf8(a.at(0)));
  });
  if (folder) return Reply::fail("cat: " + a.at(0) + " is a folder (kdevice ls lists it)");
  if (!bytes) return failed("cat", a.at(0), ERROR_FILE_NOT_FOUND);
  Reply r = Reply::ok();
  r.payload = std::move(*bytes);
  return r;
}

Reply rm(DeviceSession& s, const Arguments& a, const std::string&) {
  // Passes tree as true, since removing a folder would take the ROM files below it along.
  if (auto refused = rom_refusal(s, "rm", a.at(0), true)) return *refused;
  DWORD e = 0;
  s.on_device([&] { e = storage_of(s).remove(text::from_utf8(a.at(0))); });
  if (e) return failed("rm", a.at(0), e);
  return Reply::ok();
}

std::string attributes(DWORD a) {
  // Each flag has a fixed column, so listings line up: read-only plus archive gives "R--A".
  std::string s = "----";
  if (a & FILE_ATTRIBUTE_READONLY) s[0] = 'R';
  if (a & FILE_ATTRIBUTE_HIDDEN) s[1] = 'H';
  if (a & FILE_ATTRIBUTE_SYSTEM) s[2] = 'S';
  if (a & FILE_ATTRIBUTE_ARCHIVE) s[3] = 'A';
  return s;
}

Reply ls(DeviceSession& s, const Arguments& a, const std::string&) {
  std::u16string path = text::from_utf8(a.at(0));
  std::vector<WIN32_FIND_DATAW> found;
  DWORD e = 0;
  bool folder = false;
  s.on_device([&] {
    DWORD attrs = 0;
    std::u16string pattern = path;
    // Remembered beyond the lambda, because "file not found" means an empty listing for a folder
    // but an error for anything else.
    folder = storage_of(s).files().get_attributes(path, attrs) == ERROR_SUCCESS && (attrs & FILE_ATTRIBUTE_DIRECTORY);
    if (folder) {
      if (pattern.empty() || (pattern.back() != u'\\' && pattern.back() != u'/')) pattern += u'\\';
      pattern += u"*";
    }
    e = storage_of(s).list(pattern, found);
  });
  // A search that matches nothing fails; in an existing folder that is an empty listing.
  if (e == ERROR_NO_MORE_FILES || (folder && e == ERROR_FILE_NOT_FOUND)) return Reply::ok();
  if (e) return failed("ls", a.at(0), e);
  std::string out;
  for (const auto& f : found) {
    const bool dir = f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // The size comes in two 32-bit halves. The high one must be widened before the shift: high 1
    // and low 0 give 4294967296.
    const std::uint64_t size = (static_cast<std::uint64_t>(f.nFileSizeHigh) << 32) | f.nFileSizeLow;
    // Holds only the size and attribute columns, at most 20 digits, 4 letters and 4 spaces. The
    // name is appended outside it, since a long one would not fit.
    char line[64];
    std::snprintf(line, sizeof line, "%10s  %s  ", dir ? "<DIR>" : std::to_string(size).c_str(),
                  attributes(f.dwFileAttributes).c_str());
    out += line + text::to_utf8(text::view(f.cFileName)) + (dir ? "\\" : "") + "\n";
  }
  return Reply::ok(out);
}

Reply install(DeviceSession& s, const Arguments& a, const std::string&) {
  std::optional<std::filesystem::path> from;
  // An explicit folder wins; the default is looked up only when none was given.
  if (auto given = a.value("--from")) from = *given;
  if (!from) from = Installer::default_source();
  if (!from) return Reply::fail("install: cannot tell where kdevice's programs are; give --from DIR");
  return Installer::install(s, *from);
}

}  // namespace

void add_file_handlers(HandlerTable& t) {
  t.add("install", install);
  t.add("push", push);
  t.add("pull", pull);
  t.add("ls", ls);
  t.add("cat", cat);
  t.add("rm", rm);
}

}  // namespace kp::emulator
