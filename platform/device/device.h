// The emulated device: the platform's rooms composed over one image folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "controls/commctrl_room.h"
#include "controls/controls_room.h"
#include "gdi/gdi.h"
#include "kernel/kernel.h"
#include "net/network.h"
#include "pocketpc/shell_services.h"
#include "pocketpc/system_process.h"
#include "power/battery.h"
#include "power/card_autorun.h"
#include "power/power_manager.h"
#include "registry/registry.h"
#include "sound/sound.h"
#include "storage/storage.h"
#include "user/window_manager.h"

namespace kp {

struct DeviceOptions {
  std::filesystem::path image;  // the device's image folder
  kernel::TimeMode mode = kernel::TimeMode::Simulated;
  std::uint64_t seed = 0;
  kernel::OsVersion version;
  std::uint64_t initial_wall_ticks = 0;  // 0: the image's own clock (image_clock.h)
  power::PowerSettings power;            // the ROM's date a hard reset sets
  // The device's own power program and applet (\Windows\Power.exe,
  // PowerCPL.cpl), which some devices of the family carry.
  bool power_programs = false;
  // The device's threads kept on one host CPU (see kernel::Scheduler).
  bool one_host_cpu = false;
};

class Device {
 public:
  explicit Device(DeviceOptions options);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const DeviceOptions& options() const { return options_; }
  kernel::Kernel& kernel() { return *kernel_; }
  storage::Storage& storage() { return *storage_; }
  registry::Registry& registry() { return *registry_; }
  sound::Sound& sound() { return *sound_; }
  gdi::Gdi& gdi() { return *gdi_; }
  net::Network& network() { return *network_; }
  power::Battery& battery() { return *battery_; }
  user::WindowManager& user() { return *user_; }
  controls::CommonControls& controls() { return *controls_; }
  // Resources, dialogs, menus, the menu bar and the basic controls.
  controls::Controls& basic_controls() { return *basic_controls_; }
  pocketpc::SystemProcess& system() { return *system_; }
  pocketpc::ShellServices& shell() { return *shell_; }
  power::PowerManager& power() { return *power_; }
  // Card insertion and removal with the autorun program (baton holder).
  power::CardAutorun& card() { return *card_autorun_; }

  // Where the image keeps the device's host name and address.
  std::filesystem::path network_settings_file() const { return options_.image / "network.txt"; }

  // A stable identity of this device, kept in the image across resets; a
  // fresh image with a seed gets one derived from the seed.
  const std::u16string& device_id() const { return device_id_; }

  // Acting on the device from outside (tests, the emulator's control socket).
  void with_baton(const std::function<void()>& fn) { kernel_->with_baton(fn); }
  void run_until_idle() { kernel_->scheduler().run_until_idle(); }
  void advance(std::chrono::nanoseconds d) { kernel_->scheduler().advance(d); }

  // --- The device's own actions, from outside (each takes the baton) ---
  // Starts the device: the boot sequence runs on the system process.
  void boot();
  void reset_soft();
  void reset_hard();
  // The power button: off when running, on when suspended.
  void power_button();
  // The battery pulled after `writes` more durable writes of files or the
  // registry: the image keeps what was written until then and nothing after
  // (nullopt keeps the power on). The device is then dropped and a new one
  // booted from the image.
  void lose_power_after(std::optional<std::uint64_t> writes) {
    storage_->files().power_cut().lose_power_after(writes);
  }
  bool power_lost() { return storage_->files().power_cut().lost(); }
  std::uint64_t durable_writes() { return storage_->files().power_cut().writes(); }
  // Takes the card in or out, with the autorun program's install or uninstall.
  void insert_card();
  void eject_card();

 private:
  void load_identity();
  void save_clock();
  void publish_identity();

  DeviceOptions options_;
  std::u16string device_id_;
  // Rooms are destroyed in reverse order, after every process has ended.
  std::unique_ptr<kernel::Kernel> kernel_;
  std::unique_ptr<storage::Storage> storage_;
  std::unique_ptr<registry::Registry> registry_;
  std::unique_ptr<sound::Sound> sound_;
  std::unique_ptr<gdi::Gdi> gdi_;
  std::unique_ptr<net::Network> network_;
  std::unique_ptr<power::Battery> battery_;
  std::unique_ptr<user::WindowManager> user_;
  std::unique_ptr<controls::CommonControls> controls_;
  std::unique_ptr<controls::Controls> basic_controls_;
  std::unique_ptr<pocketpc::SystemProcess> system_;
  std::unique_ptr<pocketpc::ShellServices> shell_;
  std::unique_ptr<power::PowerManager> power_;
  std::unique_ptr<power::CardAutorun> card_autorun_;
};

// The device the calling code runs on or acts on.
Device& current_device();

}  // namespace kp
