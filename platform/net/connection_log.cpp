/*
 * Keeps a bounded history of connection attempts and turns route and outcome values into words.
 * Records join at the back with rising ids and leave from the front, or all at once, so the ids
 * held are consecutive and find() needs only a subtraction.
 */
#include "net/connection_log.h"

namespace kp::net {

std::string_view to_string(RouteKind r) {
  switch (r) {
    case RouteKind::None: return "none";
    case RouteKind::Forward: return "forward";
    case RouteKind::Simulated: return "simulated";
  }
  return "?";
}

std::string_view to_string(Outcome o) {
  switch (o) {
    case Outcome::Pending: return "pending";
    case Outcome::Connected: return "connected";
    case Outcome::Refused: return "refused";
    case Outcome::TimedOut: return "timed out";
    case Outcome::Failed: return "failed";
    case Outcome::Aborted: return "aborted";
  }
  return "?";
}

ConnectionRecord& ConnectionLog::add(std::int64_t time_ns, std::uint32_t pid, Endpoint dialled, RouteKind route) {
  // A reference returned by an earlier add() dies with the record popped here; the id is the
  // lasting handle.
  if (records_.size() >= kCapacity) records_.pop_front();
  ConnectionRecord r;
  r.id = next_id_++;
  r.time_ns = time_ns;
  r.pid = pid;
  r.dialled = dialled;
  r.route = route;
  records_.push_back(r);
  return records_.back();
}

ConnectionRecord* ConnectionLog::find(std::uint64_t id) {
  if (records_.empty() || id < records_.front().id || id > records_.back().id) return nullptr;
  // With ids 5 to 1004 held, id 7 gives index 2.
  return &records_[static_cast<std::size_t>(id - records_.front().id)];
}

}  // namespace kp::net
