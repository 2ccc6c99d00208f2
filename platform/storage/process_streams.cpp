/*
 * Calls forget_owner on each stream still listed when the set is destroyed.
 */
#include "storage/process_streams.h"

#include "storage/stream.h"

namespace kp::storage {

ProcessStreams::~ProcessStreams() {
  for (Stream* s : open) s->forget_owner();
}

}  // namespace kp::storage
