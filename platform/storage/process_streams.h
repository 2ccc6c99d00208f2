// The streams one process has open, closed when it ends.
#pragma once

#include <set>

namespace kp::storage {

class Stream;

struct ProcessStreams {
  ProcessStreams() = default;
  ProcessStreams(const ProcessStreams&) = delete;
  ProcessStreams& operator=(const ProcessStreams&) = delete;
  ~ProcessStreams();

  std::set<Stream*> open;
};

}  // namespace kp::storage
