// Every stream of the device by its FILE*, to tell a device stream and its
// mode from a host stream such as stderr.
#pragma once

#include <cstdio>
#include <map>

namespace kp::storage {

class Stream;

class StreamTable {
 public:
  StreamTable() = default;
  StreamTable(const StreamTable&) = delete;
  StreamTable& operator=(const StreamTable&) = delete;
  ~StreamTable();

  void add(FILE* file, Stream* stream) { streams_[file] = stream; }
  void remove(FILE* file) { streams_.erase(file); }
  Stream* find(FILE* file) const;

 private:
  std::map<FILE*, Stream*> streams_;
};

}  // namespace kp::storage
