/*
 * Frames requests and replies on one stream socket. Sending writes the JSON header line and then
 * the raw payload; receiving cuts one such message off the front of buffer_. Bytes that arrive
 * beyond the current message stay in buffer_ and start the next one, so all reading of the socket
 * has to go through the same channel object. The typed calls check the header fields they need
 * before they build a Request or Reply, and failures come back as a short text in error.
 */
#include "message_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kp::emulator {

using nlohmann::json;

MessageChannel::~MessageChannel() {
  if (fd_ >= 0) ::close(fd_);
}

bool MessageChannel::send(const json& header, const std::string& payload) {
  // Invalid UTF-8 (a host file name, say) must not make the message unsendable.
  std::string bytes = header.dump(-1, ' ', false, json::error_handler_t::replace);
  // dump escapes newlines inside strings and adds none itself, so the first newline on the wire
  // ends the header.
  bytes += '\n';
  bytes += payload;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The kernel may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL
    // makes a closed peer an error return here instead of a SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool MessageChannel::read_more() {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<MessageChannel::Message> MessageChannel::receive(std::string& error) {
  std::size_t eol;
  while ((eol = buffer_.find('\n')) == std::string::npos) {
    // Tested only while no newline has come, so a peer that never ends its line cannot grow the
    // buffer without limit.
    if (buffer_.size() > kMaxHeader) {
      error = "message header too long";
      return std::nullopt;
    }
    if (!read_more()) {
      // An empty buffer means the peer closed between two messages, not in the middle of one.
      error = buffer_.empty() ? "connection closed" : "connection closed inside a message";
      return std::nullopt;
    }
  }
  Message m;
  // With exceptions turned off, bad JSON yields a discarded value, which the is_object test below
  // turns away.
  m.header = json::parse(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(eol), nullptr, false);
  buffer_.erase(0, eol + 1);
  if (!m.header.is_object()) {
    error = "message header is not a JSON object";
    return std::nullopt;
  }
  std::size_t size = 0;
  if (auto it = m.header.find("payload"); it != m.header.end()) {
    // Negative and fractional sizes are not unsigned numbers, and the cap is tested before the
    // value becomes a size to wait for.
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > kMaxPayload) {
      error = "bad payload size";
      return std::nullopt;
    }
    size = it->get<std::size_t>();
  }
  // Part of the payload may have come in with the header: with size 10 and 4 bytes buffered, only
  // the other 6 are waited for.
  while (buffer_.size() < size) {
    if (!read_more()) {
      error = "connection closed inside a message";
      return std::nullopt;
    }
  }
  m.payload = buffer_.substr(0, size);
  buffer_.erase(0, size);
  return m;
}

bool MessageChannel::send_request(const Request& r) {
  return send(json{{"command", r.command}, {"args", r.args}, {"payload", r.payload.size()}}, r.payload);
}

std::optional<Request> MessageChannel::receive_request(std::string& error) {
  auto m = receive(error);
  if (!m) return std::nullopt;
  const json& h = m->header;
  Request r;
  auto cmd = h.find("command");
  auto args = h.find("args");
  if (cmd == h.end() || !cmd->is_string() || args == h.end() || !args->is_array()) {
    error = "request without command or args";
    return std::nullopt;
  }
  r.command = cmd->get<std::string>();
  for (const auto& a : *args) {
    if (!a.is_string()) {
      error = "request argument is not a string";
      return std::nullopt;
    }
    r.args.push_back(a.get<std::string>());
  }
  r.payload = std::move(m->payload);
  return r;
}

bool MessageChannel::send_reply(const Reply& r) {
  return send(json{{"status", r.status}, {"out", r.out}, {"error", r.error}, {"payload", r.payload.size()}},
              r.payload);
}

std::optional<Reply> MessageChannel::receive_reply(std::string& error) {
  auto m = receive(error);
  if (!m) return std::nullopt;
  const json& h = m->header;
  auto status = h.find("status");
  auto out = h.find("out");
  auto err = h.find("error");
  if (status == h.end() || !status->is_number_integer() || out == h.end() || !out->is_string() ||
      err == h.end() || !err->is_string()) {
    error = "malformed reply";
    return std::nullopt;
  }
  Reply r;
  r.status = status->get<int>();
  r.out = out->get<std::string>();
  r.error = err->get<std::string>();
  r.payload = std::move(m->payload);
  return r;
}

}  // namespace kp::emulator
