#include "power/power_manager.h"

#include "pocketpc/system_process.h"
#include "power/battery.h"
#include "registry/registry.h"
#include "storage/storage.h"

namespace kp::power {

PowerManager::PowerManager(kernel::Kernel& kernel, pocketpc::SystemProcess& system, pocketpc::ShellExecutor& launcher,
                           Battery* battery, storage::Storage* storage, registry::Registry* registry,
                           PowerSettings settings)
    : kernel_(kernel),
      system_(system),
      launcher_(launcher),
      battery_(battery),
      storage_(storage),
      registry_(registry),
      settings_(settings) {
  kernel_.provide<PowerManager>(this);
}

PowerManager::~PowerManager() {
  if (kernel_.find_service<PowerManager>() == this) kernel_.provide<PowerManager>(nullptr);
}

// --- Boot and resets ---

void PowerManager::boot() {
  system_.post([this] { run_boot(); });
}

void PowerManager::run_boot() {
  last_boot_ = BootSequence(launcher_, storage_, registry_, &shell_ready_).run(programs_);
  ++boots_;
}

bool PowerManager::request_reset(ResetKind kind) {
  if (reset_pending_) return false;
  reset_pending_ = true;
  // A reset wakes a suspended device.
  if (suspended()) resume();
  system_.post([this, kind] { run_reset(kind); });
  return true;
}

bool PowerManager::request_reset_by(ResetPath path) {
  ResetRequest request{path, clean_reboot_, !refuse_next_reset_};
  reset_requests_.push_back(request);
  if (!request.accepted) {
    refuse_next_reset_ = false;
    return false;
  }
  // A reset already on its way takes this request along.
  request_reset(ResetKind::Soft);
  return true;
}

void PowerManager::run_reset(ResetKind kind) {
  const bool hard = kind == ResetKind::Hard || clean_reboot_;
  clean_reboot_ = false;
  end_other_processes();
  for (auto& hook : reset_hooks_) hook(hard);
  if (hard) {
    // The clock first, so that the ROM's files carry its date; the registry
    // before the object store, whose ROM hooks may write to it.
    kernel_.set_wall_ticks(settings_.rom_date_ticks);
    if (registry_) {
      registry_->reset_to_defaults();
      registry_->set_dword(u"HKEY_LOCAL_MACHINE\\Comm", u"BootCount", 0);
    }
    if (storage_) storage_->reset_object_store();
  }
  reset_pending_ = false;
  run_boot();
}

void PowerManager::end_other_processes() {
  kernel::Process* self = system_.process();
  kernel::Thread* me = kernel::current_thread();
  for (;;) {
    // The processes are kept alive while this thread is registered with them.
    std::vector<std::shared_ptr<kernel::Process>> keep;
    std::vector<kernel::Waitable*> ending;
    for (auto& p : kernel_.processes()) {
      if (p.get() == self || p->ended()) continue;
      kernel_.terminate_process(*p, ERROR_PROCESS_ABORTED);
      ending.push_back(p.get());
      keep.push_back(p);
    }
    if (ending.empty()) return;
    // A process's clean-up may start another; the loop ends that one too.
    kernel_.unwind_if_terminated(kernel_.scheduler().block(*me, ending, -1));
  }
}

// --- Suspend and resume ---

bool PowerManager::suspended() const { return kernel_.scheduler().suspended(); }

void PowerManager::suspend() {
  if (suspended()) return;
  kernel_.scheduler().set_suspended(true);
  for (auto& hook : suspend_hooks_) hook(true);
}

void PowerManager::power_off() {
  suspend();
  if (kernel::Thread* self = kernel::current_thread()) kernel_.scheduler().yield(*self);
}

bool PowerManager::resume() {
  if (!suspended()) return false;
  kernel_.scheduler().set_suspended(false);
  if (battery_) battery_->note_resumed();
  for (auto& hook : suspend_hooks_) hook(false);
  return true;
}

void PowerManager::power_button() {
  if (!suspended()) {
    suspend();
  } else if (!kernel::current_thread()) {
    resume();
  }
}

}  // namespace kp::power
