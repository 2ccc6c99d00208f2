/*
 * Adds one to the boot count, then hands each program to the launcher from one place, launch,
 * which records the attempt in the report whether or not it worked. A program that fails to start
 * therefore never stops the ones after it. Registry, storage and readiness object may each be
 * null, and the steps that need them are then skipped. The count is read before it is written,
 * because the old value decides whether the card's list runs.
 */
#include "power/boot_sequence.h"

#include <cstdio>

#include "base/text.h"
#include "ce/storage.h"
#include "pocketpc/shell_executor.h"
#include "pocketpc/shortcut.h"
#include "pocketpc/text_file.h"
#include "power/startup_list.h"
#include "registry/registry.h"
#include "storage/storage.h"

namespace kp::power {

namespace {
constexpr std::u16string_view kBootCountKey = u"HKEY_LOCAL_MACHINE\\Comm";
constexpr std::u16string_view kBootCountValue = u"BootCount";
}  // namespace

BootReport BootSequence::run(const BootPrograms& programs) {
  BootReport report;
  // A lookup without a result and a null registry both count as 0, so the boot reports count 1 and
  // from_rom true. A stored 4 gives 5 and leaves the card's list alone.
  const DWORD before = registry_ ? registry_->dword(kBootCountKey, kBootCountValue).value_or(0) : 0;
  report.boot_count = before + 1;
  report.from_rom = before == 0;
  // Stored before anything is launched, so the programs of this boot already read the new count.
  if (registry_) registry_->set_dword(kBootCountKey, kBootCountValue, report.boot_count);

  // Cleared before the launch: a signal left from the previous boot would end the wait at once,
  // and clearing later could wipe out the new shell's own signal.
  if (shell_ready_) shell_ready_->clear();
  auto shell = launch(report, u"shell", programs.shell, {});
  // A shell that did not start is null here, and the boot goes on without waiting.
  if (shell && shell_ready_) shell_ready_->wait_for(shell->kernel(), *shell);
  run_startup_folder(report);
  if (report.from_rom) run_startup_list(report);
  return report;
}

std::shared_ptr<kernel::Process> BootSequence::launch(BootReport& report, std::u16string from, std::u16string target,
                                                      std::u16string arguments) {
  auto l = launcher_.open(target, arguments);
  BootReport::Started s{std::move(from), std::move(target), std::move(arguments), 0, l.error};
  if (l.process) {
    s.pid = l.process->id();
  } else {
    // The strings were moved into s above, so the message has to read them from there.
    std::fprintf(stderr, "boot: cannot start %s (%s): error %u\n", text::to_utf8(s.target).c_str(),
                 text::to_utf8(s.from).c_str(), static_cast<unsigned>(l.error));
  }
  report.started.push_back(std::move(s));
  return l.process;
}

void BootSequence::run_startup_folder(BootReport& report) {
  if (!storage_) return;
  std::vector<WIN32_FIND_DATAW> entries;
  if (storage_->list(std::u16string(kStartUpFolder) + u"\\*", entries) != ERROR_SUCCESS) return;
  for (const auto& e : entries) {
    if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::u16string path = std::u16string(kStartUpFolder) + u"\\" + std::u16string(text::view(e.cFileName));
    if (pocketpc::lower_extension_of(path) != u".lnk") {
      launch(report, path, path, {});
      continue;
    }
    auto bytes = storage_->read_file(path);
    // An unreadable file and a text that does not parse both end up as nullopt and share the
    // message below.
    auto shortcut = bytes ? pocketpc::Shortcut::parse(pocketpc::decode_text_file(*bytes)) : std::nullopt;
    if (!shortcut) {
      std::fprintf(stderr, "boot: %s is not a shortcut\n", text::to_utf8(path).c_str());
      continue;
    }
    launch(report, path, std::move(shortcut->target), std::move(shortcut->arguments));
  }
}

void BootSequence::run_startup_list(BootReport& report) {
  if (!storage_ || !storage_->card_inserted()) return;
  auto bytes = storage_->read_file(kStartupListPath);
  if (!bytes) return;
  for (auto& line : parse_startup_list(pocketpc::decode_text_file(*bytes)))
    launch(report, std::u16string(kStartupListPath), std::move(line.target), std::move(line.arguments));
}

}  // namespace kp::power
