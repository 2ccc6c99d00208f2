#include "installer.h"

#include <unistd.h>

#include <vector>

#include "base/text.h"

namespace kp::emulator {

namespace {
std::string why(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION: return "in use by a running program (close it first)";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_DISK_FULL: return "the device is full";
    case ERROR_NOT_READY:
    case ERROR_PATH_NOT_FOUND: return "the storage card is not inserted";
    default: return "error " + std::to_string(error);
  }
}
}  // namespace

std::optional<std::filesystem::path> Installer::default_source() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return self.parent_path();
}

bool Installer::complete(const std::filesystem::path& source, std::string& missing) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(source / kShell, ec)) return true;
  missing = kShell;
  return false;
}

Reply Installer::install(DeviceSession& session, const std::filesystem::path& source) {
  std::string missing;
  if (!complete(source, missing))
    return Reply::fail("install: " + missing + " is not in " + source.string() + " (build the project first)");

  // What goes where: the programs, then the other files as they lie in kvo/.
  std::vector<std::pair<std::filesystem::path, std::u16string>> files;
  const std::u16string folder = kFolder;
  std::string left_out;
  std::error_code ec;
  for (const char* name : kPrograms) {
    if (std::filesystem::is_regular_file(source / name, ec))
      files.emplace_back(source / name, folder + u"\\" + text::from_utf8(name));
    else
      left_out += (left_out.empty() ? "" : ", ") + std::string(name);
  }
  ec.clear();
  const auto others = source / "kvo";
  // Without a kvo/ folder there are no other files; only reading one can fail.
  const bool has_others = std::filesystem::is_directory(others, ec);
  ec.clear();
  if (has_others) {
    for (auto it = std::filesystem::recursive_directory_iterator(others, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::u16string device = folder;
      for (const auto& part : std::filesystem::relative(it->path(), others, ec))
        device += u"\\" + text::from_utf8(part.string());
      files.emplace_back(it->path(), device);
    }
  }
  if (ec) return Reply::fail("install: cannot read " + others.string() + ": " + ec.message());
  for (const auto& [host, device] : files)
    if (::access(host.c_str(), R_OK) != 0) return Reply::fail("install: cannot read " + host.string());

  std::string failure;
  kernel::Kernel::StartResult started;
  session.on_device([&] {
    storage::Storage& storage = session.device().storage();
    if (!storage.card_inserted()) {
      failure = "install: the storage card is not inserted (kdevice card insert)";
      return;
    }
    for (const auto& [host, device] : files) {
      if (DWORD e = storage.push(host, device)) {
        failure = "install: " + text::to_utf8(device) + ": " + why(e);
        return;
      }
    }
    started = session.device().kernel().start_process(folder + u"\\Kestrum.exe", u"");
    if (!started.process) failure = "install: Kestrum.exe did not start: " + started.detail;
  });
  if (!failure.empty()) return Reply::fail(failure);
  Reply r = Reply::ok(std::to_string(started.process->id()) + "\n");
  if (!left_out.empty()) r.error = "install: " + left_out + " not built yet; installed without";
  return r;
}

}  // namespace kp::emulator
