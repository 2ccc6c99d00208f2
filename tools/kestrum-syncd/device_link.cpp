/*
 * Each question to the device opens a new connection to the socket in its image folder, sends one
 * command and waits for one reply. The typed methods all go through run() and decode what it
 * returns. An empty outer optional means no reply came; network() and utc_seconds() also give it
 * for a failed command or a reply they cannot parse, while read() and exists() take a failed
 * command as an answer.
 */
#include "device_link.h"

#include <unistd.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "control_socket.h"
#include "message_channel.h"

namespace syncd {

using kp::emulator::ControlSocket;
using kp::emulator::MessageChannel;
using kp::emulator::Reply;

DeviceLink::DeviceLink(std::filesystem::path image) : image_(std::move(image)), name_(image_.filename().string()) {
  // A path that ends in a slash has an empty filename(), so /img/kiosk1/ takes its name from the
  // parent path: kiosk1.
  if (name_.empty()) name_ = image_.parent_path().filename().string();
}

std::optional<Reply> DeviceLink::run(const std::string& command, std::vector<std::string> args) {
  int fd = -1;
  std::string error;
  if (ControlSocket::connect_to(image_ / "kdevice.sock", fd, error) != ControlSocket::ConnectResult::Connected)
    return std::nullopt;
  MessageChannel channel(fd);
  if (!channel.send_request({command, std::move(args), {}})) return std::nullopt;
  return channel.receive_reply(error);
}

std::optional<DeviceLink::Network> DeviceLink::network() {
  auto reply = run("net", {"--json"});
  if (!reply || reply->failed()) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which the object check below also turns
  // away.
  const auto json = nlohmann::json::parse(reply->out, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  Network n;
  n.address = json.value("address", "");
  for (const auto& c : json.value("connections", nlohmann::json::array()))
    if (c.value("route", "") == "forward") n.forwarded_sends.push_back(c.value("sent", std::uint64_t{0}));
  return n;
}

std::optional<std::int64_t> DeviceLink::utc_seconds() {
  auto reply = run("time");
  if (!reply || reply->failed()) return std::nullopt;
  // "utc   2026-12-21T15:00:00.000Z"
  std::tm t{};
  const auto at = reply->out.find("utc");
  if (at == std::string::npos) return std::nullopt;
  const char* text = reply->out.c_str() + at + 3;
  while (*text == ' ') ++text;
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return std::nullopt;
  // tm counts years from 1900 and months from 0, so 2026-12 becomes 126 and 11.
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return static_cast<std::int64_t>(timegm(&t));
}

std::optional<std::optional<std::string>> DeviceLink::read(const std::string& device_path) {
  auto reply = run("cat", {device_path});
  if (!reply) return std::nullopt;
  if (reply->failed()) return std::optional<std::string>{};
  return std::optional<std::string>{std::move(reply->payload)};
}

std::optional<bool> DeviceLink::exists(const std::string& device_path) {
  auto reply = run("ls", {device_path});
  if (!reply) return std::nullopt;
  return !reply->failed();
}

}  // namespace syncd
