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

Reply failed(const std::string& command, const std::string& path, DWORD error) {
  return Reply::fail(command + ": " + path + ": " + why(error));
}

storage::Storage& storage_of(DeviceSession& s) { return s.device().storage(); }

Reply push(DeviceSession& s, const Arguments& a, const std::string&) {
  const std::filesystem::path host = a.at(0);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(host, ec))
    return Reply::fail("push: " + a.at(0) + ": no such file on this computer");
  if (::access(host.c_str(), R_OK) != 0) return Reply::fail("push: " + a.at(0) + ": cannot be read");
  DWORD e = 0;
  s.on_device([&] { e = storage_of(s).push(host, text::from_utf8(a.at(1))); });
  if (e) return failed("push", a.at(1), e);
  return Reply::ok();
}

Reply pull(DeviceSession& s, const Arguments& a, const std::string&) {
  DWORD e = 0;
  s.on_device([&] { e = storage_of(s).pull(text::from_utf8(a.at(0)), a.at(1)); });
  if (e) return failed("pull", a.at(0), e);
  return Reply::ok();
}

Reply cat(DeviceSession& s, const Arguments& a, const std::string&) {
  std::optional<std::string> bytes;
  s.on_device([&] { bytes = storage_of(s).read_file(text::from_utf8(a.at(0))); });
  if (!bytes) return failed("cat", a.at(0), ERROR_FILE_NOT_FOUND);
  Reply r = Reply::ok();
  r.payload = std::move(*bytes);
  return r;
}

Reply rm(DeviceSession& s, const Arguments& a, const std::string&) {
  DWORD e = 0;
  s.on_device([&] { e = storage_of(s).remove(text::from_utf8(a.at(0))); });
  if (e) return failed("rm", a.at(0), e);
  return Reply::ok();
}

std::string attributes(DWORD a) {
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
    const std::uint64_t size = (static_cast<std::uint64_t>(f.nFileSizeHigh) << 32) | f.nFileSizeLow;
    char line[64];
    std::snprintf(line, sizeof line, "%10s  %s  ", dir ? "<DIR>" : std::to_string(size).c_str(),
                  attributes(f.dwFileAttributes).c_str());
    out += line + text::to_utf8(text::view(f.cFileName)) + (dir ? "\\" : "") + "\n";
  }
  return Reply::ok(out);
}

Reply install(DeviceSession& s, const Arguments& a, const std::string&) {
  std::optional<std::filesystem::path> from;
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
