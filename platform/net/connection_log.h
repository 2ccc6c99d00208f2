// What the device dialled and what came of it, for tests and the emulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "net/ipv4.h"

namespace kp::net {

enum class RouteKind { None, Forward, Simulated };

enum class Outcome {
  Pending,    // still connecting
  Connected,
  Refused,    // nothing accepts at that address and port
  TimedOut,   // no answer within the connect timeout
  Failed,     // not a connectable address, or the host could not connect
  Aborted,    // the socket was closed while connecting
};

std::string_view to_string(RouteKind r);
std::string_view to_string(Outcome o);

struct ConnectionRecord {
  std::uint64_t id = 0;
  std::int64_t time_ns = 0;  // device time of the connect call
  std::uint32_t pid = 0;
  Endpoint dialled;
  RouteKind route = RouteKind::None;
  Outcome outcome = Outcome::Pending;
  std::size_t bytes_sent = 0;
  std::size_t bytes_received = 0;
};

class ConnectionLog {
 public:
  // The oldest records go beyond this many, so a device that reports every
  // few seconds for weeks keeps a bounded log.
  static constexpr std::size_t kCapacity = 1000;

  ConnectionRecord& add(std::int64_t time_ns, std::uint32_t pid, Endpoint dialled, RouteKind route);
  // Null once the record has left the log.
  ConnectionRecord* find(std::uint64_t id);
  const std::deque<ConnectionRecord>& records() const { return records_; }
  void clear() { records_.clear(); }

 private:
  std::deque<ConnectionRecord> records_;
  std::uint64_t next_id_ = 1;
};

}  // namespace kp::net
