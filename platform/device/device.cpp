/*
 * Builds one emulated device over an image folder and takes it apart again in a fixed order. The
 * kernel comes first and is handed to each part made after it; callbacks then tie the parts
 * together for resets, icons, suspension and the power key. The device's identity lives in a file
 * of the image and is copied into the registry at the start and again on each registry reset. The
 * actions for outside callers take the kernel's baton and pass the request to the power manager or
 * the card autorun.
 */
#include "device/device.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "base/text.h"
#include "device/image_clock.h"
#include "net/settings_file.h"
#include "rom/rom_catalog.h"

namespace kp {

Device::Device(DeviceOptions options) : options_(std::move(options)) {
  // The folder has to exist before the parts below read and write in it; one that is already there
  // is accepted.
  std::filesystem::create_directories(options_.image);
  kernel::KernelSettings ks;
  ks.mode = options_.mode;
  ks.seed = options_.seed;
  ks.version = options_.version;
  // A nonzero option wins over the image's clock. With 1000 device ticks and 5000 host ticks
  // saved, a start at host tick 5600 gives 1600 in live mode and 1000 in simulated mode.
  ks.initial_wall_ticks = ImageClock(options_.image).start_ticks(options_.mode, options_.initial_wall_ticks);
  ks.module_cache = options_.image / ".modules";
  kernel_ = std::make_unique<kernel::Kernel>(std::move(ks));
  // current_device() casts this owner back to a Device, so it must stay this very object.
  kernel_->set_owner(this);
  storage_ = std::make_unique<storage::Storage>(*kernel_, options_.image);
  registry_ = std::make_unique<registry::Registry>(*kernel_, options_.image / "registry.txt");
  // Registry writes ask the same power-cut counter that the files use, so lose_power_after()
  // counts both together. The gate reaches through storage_, which therefore has to outlive the
  // registry.
  registry_->set_write_gate([this] { return storage_->files().power_cut().take_write(); });
  sound_ = std::make_unique<sound::Sound>(*kernel_);
  gdi_ = std::make_unique<gdi::Gdi>(*kernel_);
  network_ = std::make_unique<net::Network>(*kernel_, net::read_settings_file(network_settings_file()));
  battery_ = std::make_unique<power::Battery>(*kernel_);
  user_ = std::make_unique<user::WindowManager>(*kernel_, *gdi_);
  controls_ = std::make_unique<controls::CommonControls>(*kernel_, *user_, *gdi_);
  basic_controls_ = std::make_unique<controls::Controls>(*kernel_, *user_, *gdi_);
  // Toolbar and image-list bitmaps come from the programs' resources.
  controls_->set_bitmap_loader([](HINSTANCE module, LPCWSTR name) { return LoadBitmapW(module, name); });
  // The ROM's programs have their icons in the ROM rather than a table.
  basic_controls_->resources().set_icon_source([](HINSTANCE module, int id) {
    // ROM icons are square, so one size serves as width and height. An icon without images gives
    // an empty list.
    std::vector<controls::ResourceStore::Pixels> out;
    for (const rom::IconImage& image : rom::rom_resource_icon(module, id))
      out.push_back({image.size, image.size, std::vector<std::uint32_t>(image.argb.begin(), image.argb.end())});
    return out;
  });
  // The identity must be loaded before it is published; the reset hook below covers later wipes,
  // not this first start.
  load_identity();
  kernel_->with_baton([this] { publish_identity(); });
  registry_->add_reset_hook([this] { publish_identity(); });
  storage_->set_message_poster(
      [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) { return user_->post(hwnd, message, wparam, lparam); });
  system_ = std::make_unique<pocketpc::SystemProcess>(*kernel_);
  shell_ = std::make_unique<pocketpc::ShellServices>(*kernel_, *system_, *gdi_, *user_, storage_.get(), registry_.get());
  power_ = std::make_unique<power::PowerManager>(*kernel_, *system_, shell_->executor(), battery_.get(), storage_.get(),
                                                 registry_.get(), options_.power);
  card_autorun_ = std::make_unique<power::CardAutorun>(*kernel_, *system_, *storage_);
  // A program's file shows the program's own icon.
  shell_->icons().add_program_icon_source([this](std::u16string_view path) {
    return basic_controls_->resources().module_file_icon(path, kp::rom::kProgramIconId);
  });
  power_->add_reset_hook([this](bool) { shell_->reset(); });
  // The device's own programs, installed into a fresh object store and again
  // after every hard reset; their icons and the system image lists follow
  // the shell's file icons.
  kernel_->with_baton([this] {
    // The kernel's baton is held while the ROM's programs are installed; the power programs are
    // added only when the options ask for them.
    rom::attach_rom(*kernel_, *storage_);
    if (options_.power_programs) rom::attach_power_programs(*kernel_, *storage_);
  });
  shell_->icons().add_program_icon_source([this](std::u16string_view program) {
    return rom::make_icon_object(rom::rom_file_icon(*storage_, program));
  });
  shell_->set_image_list_source([this](pocketpc::FileIcons& icons, bool small) {
    auto& lists = controls_->system_images();
    // The small list asks for 16-pixel icons and the large one for 32, both under the same index
    // as the shell's icons.
    lists.follow(icons.count(), [&](int i) { return icons.icon(i, small ? 16 : 32); });
    return small ? lists.small() : lists.large();
  });
  // A suspended device shows a dark screen; the resume brings every window back.
  power_->add_suspend_hook([this](bool suspended) {
    if (suspended) {
      user_->screen().blank();
    } else {
      user_->redraw_screen();
    }
  });
  user_->set_power_key_handler([this] { power_->power_button(); });
  user_->set_sleep([this] { return power_->suspended(); },
                   [this] {
                     // Called on one of the kernel's own threads, this does nothing; a caller from
                     // outside them resumes the device.
                     if (!kernel::current_thread()) power_->resume();
                   });
}

Device::~Device() {
  // Programs are ended first, while the parts they call still exist. The clock is saved next,
  // since it is read from the kernel.
  system_->stop();
  kernel_->terminate_all();
  save_clock();
  // Users go before what they use: the power manager holds the shell's executor, the battery,
  // storage and registry. The kernel is not reset here; as the first of the owned parts to be
  // declared, it is destroyed last.
  card_autorun_.reset();
  power_.reset();
  shell_.reset();
  system_.reset();
  battery_.reset();
  network_.reset();
  basic_controls_.reset();
  controls_.reset();
  user_.reset();
  gdi_.reset();
  sound_.reset();
  registry_.reset();
  storage_.reset();
}

namespace {
// A seeded run must give the same identity every time (splitmix64's finaliser).
std::uint32_t identity_of_seed(std::uint64_t seed) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  // The upper 32 bits are kept, which fill the eight hex digits of the identity.
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}
}  // namespace

// Runs from the destructor, so a failed save is reported on stderr and the shutdown goes on.
void Device::save_clock() {
  if (!ImageClock(options_.image).save(kernel_->wall_ticks()))
    std::fprintf(stderr, "device: the clock could not be kept in %s\n", options_.image.c_str());
}

// An identity already in the image wins over the seed, so changing the seed of a used image
// changes nothing here. The file is written once, when no identity could be read from it.
void Device::load_identity() {
  const auto file = options_.image / "device-id";
  std::string id;
  // A missing or blank file leaves the string empty, which is the sign to make a new identity.
  std::ifstream(file) >> id;
  if (id.empty()) {
    std::random_device rd;
    char buf[16];
    const std::uint32_t n = options_.seed != 0 ? identity_of_seed(options_.seed) : static_cast<std::uint32_t>(rd());
    // Two letters, eight digits and the end mark take 11 of the 16 bytes; 0x1A2B becomes
    // KD00001A2B.
    std::snprintf(buf, sizeof buf, "KD%08X", static_cast<unsigned>(n));
    id = buf;
    std::ofstream(file) << id << "\n";
  }
  device_id_ = text::from_utf8(id);
}

// The identity programs read; it goes back in after a hard reset wipes the registry.
void Device::publish_identity() {
  registry_->set_string(u"HKLM\\Ident", u"DeviceId", device_id_);
}

void Device::boot() {
  with_baton([this] { power_->boot(); });
}

void Device::reset_soft() {
  with_baton([this] { power_->request_reset(power::ResetKind::Soft); });
}

void Device::reset_hard() {
  with_baton([this] { power_->request_reset(power::ResetKind::Hard); });
}

void Device::power_button() {
  with_baton([this] { power_->power_button(); });
}

void Device::insert_card() {
  with_baton([this] { card_autorun_->insert_card(); });
}

void Device::eject_card() {
  with_baton([this] { card_autorun_->eject_card(); });
}

Device& current_device() { return *static_cast<Device*>(kernel::current_kernel().owner()); }

}  // namespace kp
