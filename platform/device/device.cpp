#include "device/device.h"

namespace kp {

Device::Device(DeviceOptions options) : options_(std::move(options)) {
  std::filesystem::create_directories(options_.image);
  kernel::KernelSettings ks;
  ks.mode = options_.mode;
  ks.seed = options_.seed;
  ks.version = options_.version;
  ks.initial_wall_ticks = options_.initial_wall_ticks;
  ks.module_cache = options_.image / ".modules";
  kernel_ = std::make_unique<kernel::Kernel>(std::move(ks));
  kernel_->set_owner(this);
  storage_ = std::make_unique<storage::Storage>(*kernel_, options_.image);
  registry_ = std::make_unique<registry::Registry>(*kernel_, options_.image / "registry.txt");
  sound_ = std::make_unique<sound::Sound>(*kernel_);
  gdi_ = std::make_unique<gdi::Gdi>(*kernel_);
  network_ = std::make_unique<net::Network>(*kernel_);
  battery_ = std::make_unique<power::Battery>(*kernel_);
  user_ = std::make_unique<user::WindowManager>(*kernel_, *gdi_);
  controls_ = std::make_unique<controls::Controls>(*kernel_, *user_, *gdi_);
  storage_->set_message_poster(
      [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) { return user_->post(hwnd, message, wparam, lparam); });
}

Device::~Device() {
  kernel_->terminate_all();
  battery_.reset();
  network_.reset();
  controls_.reset();
  user_.reset();
  gdi_.reset();
  sound_.reset();
  registry_.reset();
  storage_.reset();
}

Device& current_device() { return *static_cast<Device*>(kernel::current_kernel().owner()); }

}  // namespace kp
