/*
 * Finds streams by their FILE*, and on destruction makes the remaining streams forget the table.
 */
#include "storage/stream_table.h"

#include "storage/stream.h"

namespace kp::storage {

StreamTable::~StreamTable() {
  for (auto& [file, s] : streams_) s->forget_table();
}

Stream* StreamTable::find(FILE* file) const {
  auto it = streams_.find(file);
  return it == streams_.end() ? nullptr : it->second;
}

}  // namespace kp::storage
