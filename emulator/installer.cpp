/*
 * Copies the shell's programs and accompanying files from a host folder to the device, starts the
 * shell and reports the process that stays running. The file list is put together and tested for
 * readability on the host first. Card test, copying and start then happen in one on_device call,
 * and the wait for a steady process follows outside it, since that wait enters on_device itself
 * and lets time pass.
 */
#include "installer.h"

#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "base/text.h"

namespace kp::emulator {

namespace {
// Differs from the wording for single files: the targets lie on the storage card, so a path that
// is not found is put down to the card being out.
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
// The one process running `program` once it has stayed the same for a
// second, or 0 when none does within ten; a simulated device's time moves on
// for it.
std::uint32_t settled_shell(DeviceSession& session, const std::u16string& program) {
  constexpr auto kStep = std::chrono::milliseconds(250);
  // In steps of 250 ms, 4 steady steps make one second and 40 steps make ten.
  constexpr int kSteadySteps = 4, kMaxSteps = 40;
  std::uint32_t last = 0;
  int steady = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    std::uint32_t running = 0;
    int count = 0;
    session.on_device([&] {
      // Processes that have ended or are ending are passed over, so during a restart only the new
      // one counts.
      for (const auto& p : session.device().kernel().processes())
        if (!p->ended() && !p->ending() && text::equal_nocase(p->module_path(), program)) {
          running = p->id();
          ++count;
        }
    });
    // The first sighting only sets last; four more with the same id return it. A different id,
    // none or two at once start the count again.
    if (count == 1 && running == last) {
      if (++steady >= kSteadySteps) return running;
    } else {
      steady = 0;
    }
    last = count == 1 ? running : 0;
    if (session.simulated())
      session.device().advance(kStep);
    else
      std::this_thread::sleep_for(kStep);
  }
  return 0;
}

}  // namespace

std::optional<std::filesystem::path> Installer::default_source() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link there is no default, and the caller has to ask for a folder.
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
  // The shell is in this list too, but complete() has already vouched for it, so normally only the
  // other programs end up in left_out.
  for (const char* name : kPrograms) {
    if (std::filesystem::is_regular_file(source / name, ec))
      files.emplace_back(source / name, folder + u"\\" + text::from_utf8(name));
    else
      left_out += (left_out.empty() ? "" : ", ") + std::string(name);
  }
  // Testing for a file that is absent can leave an error in ec. It is cleared here and again after
  // the folder test, so that the check below reports only a failed walk.
  ec.clear();
  const auto others = source / "kvo";
  // Without a kvo/ folder there are no other files; only reading one can fail.
  const bool has_others = std::filesystem::is_directory(others, ec);
  ec.clear();
  if (has_others) {
    for (auto it = std::filesystem::recursive_directory_iterator(others, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // Only regular files are collected; an empty folder is not carried over.
      if (!it->is_regular_file(ec)) continue;
      std::u16string device = folder;
      // Keeps the layout below kvo: kvo/a/b.txt goes to \Storage Card\kvo\a\b.txt.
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
    // Tested before the first copy, so a missing card gets one clear message with a hint.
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
  // On its first start the shell's bar makes the card's autorun copy and
  // starts the shell again: the one to name is the one that stays.
  const std::uint32_t shell = settled_shell(session, folder + u"\\Kestrum.exe");
  if (shell == 0) return Reply::fail("install: Kestrum.exe started but does not stay running");
  Reply r = Reply::ok(std::to_string(shell) + "\n");
  // A successful reply can carry an error text too; here it is the warning about programs left
  // out.
  if (!left_out.empty()) r.error = "install: " + left_out + " not built yet; installed without";
  return r;
}

}  // namespace kp::emulator
