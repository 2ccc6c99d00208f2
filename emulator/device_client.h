// One request to the device running on an image, and its reply, from the
// client's side of the control socket.
#pragma once

#include <optional>
#include <string>

#include "image_folder.h"
#include "reply.h"

namespace kp::emulator {

class DeviceClient {
 public:
  // Connects to the image's device; `error` says why not.
  static std::optional<DeviceClient> connect(const ImageFolder& image, std::string& error);

  DeviceClient(DeviceClient&&) noexcept;
  DeviceClient& operator=(DeviceClient&&) = delete;
  ~DeviceClient();

  // Sends one request and waits for its reply; `error` says why there is none.
  std::optional<Reply> ask(const Request& request, std::string& error);

 private:
  explicit DeviceClient(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kp::emulator
