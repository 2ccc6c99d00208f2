// The control protocol over one connected socket. A message is one line of
// JSON (its header) followed by as many raw bytes as the header's "payload"
// says. A request's header is {"command", "args", "payload"}; a reply's is
// {"status", "out", "error", "payload"}.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "reply.h"

namespace kp::emulator {

class MessageChannel {
 public:
  // The channel owns fd and closes it.
  explicit MessageChannel(int fd) : fd_(fd) {}
  ~MessageChannel();
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  int fd() const { return fd_; }

  bool send(const nlohmann::json& header, const std::string& payload);
  // Returns nothing when the peer closed or sent something that is not a
  // message; `error` then says which.
  struct Message {
    nlohmann::json header;
    std::string payload;
  };
  std::optional<Message> receive(std::string& error);

  bool send_request(const Request& r);
  std::optional<Request> receive_request(std::string& error);
  bool send_reply(const Reply& r);
  std::optional<Reply> receive_reply(std::string& error);

  static constexpr std::size_t kMaxHeader = 4u << 20;
  static constexpr std::size_t kMaxPayload = 512u << 20;

 private:
  bool read_more();
  int fd_;
  std::string buffer_;
};

}  // namespace kp::emulator
