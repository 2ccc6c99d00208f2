// One kiosk device as the server reaches it: through the control socket of
// the kdevice that runs it, one command at a time, as `kdevice` itself does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reply.h"

namespace syncd {

class DeviceLink {
 public:
  // `image` is the device's image folder; its name names the device.
  explicit DeviceLink(std::filesystem::path image);

  const std::string& name() const { return name_; }
  const std::filesystem::path& image() const { return image_; }

  // The device's answer, or nothing when the device cannot be reached (it is
  // not running, or it stopped while answering).
  std::optional<kp::emulator::Reply> run(const std::string& command, std::vector<std::string> args = {});

  // --- What the session asks of it; nothing when the device is gone ---
  struct Network {
    std::string address;
    // Bytes sent by each connection the device's network carried out of it.
    std::vector<std::uint64_t> forwarded_sends;
  };
  std::optional<Network> network();
  // The device's clock, seconds since 1970 UTC.
  std::optional<std::int64_t> utc_seconds();
  // A file's bytes, or an empty optional inside when there is no such file.
  std::optional<std::optional<std::string>> read(const std::string& device_path);
  // True when the file exists.
  std::optional<bool> exists(const std::string& device_path);

 private:
  std::filesystem::path image_;
  std::string name_;
};

}  // namespace syncd
