// A device stream: a host FILE* whose reads, writes and seeks go through an
// open device file, with the device's text mode (LF written as CR LF, the CR
// of CR LF dropped on reading). Text streams are unbuffered on the host side
// so that positions are the file's own byte offsets.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "storage/open_file.h"

namespace kp::storage {

class Stream;

// The streams one process has open; closed when it ends.
struct ProcessStreams {
  std::set<Stream*> open;
  ~ProcessStreams();
};

// Every stream of the device, to tell a text stream from a binary one.
class StreamTable {
 public:
  ~StreamTable();
  void add(FILE* file, Stream* stream) { streams_[file] = stream; }
  void remove(FILE* file) { streams_.erase(file); }
  Stream* find(FILE* file) const;

 private:
  std::map<FILE*, Stream*> streams_;
};

class Stream {
 public:
  // Null, with errno set, when the host cannot make the stream.
  static FILE* create(std::unique_ptr<OpenFile> file, bool text, StreamTable& table, ProcessStreams* owner);

  FILE* file() const { return file_; }
  bool text() const { return text_; }

 private:
  friend struct ProcessStreams;
  friend class StreamTable;
  Stream(std::unique_ptr<OpenFile> file, bool text) : open_(std::move(file)), text_(text) {}

  static ssize_t read_fn(void* cookie, char* buffer, std::size_t size);
  static ssize_t write_fn(void* cookie, const char* data, std::size_t size);
  static int seek_fn(void* cookie, off64_t* offset, int whence);
  static int close_fn(void* cookie);

  ssize_t read(char* buffer, std::size_t size);
  ssize_t write(const char* data, std::size_t size);
  int seek(off64_t* offset, int whence);
  int close();
  // The raw byte at pos_ + ahead, or -1 at the end (or on failure).
  int peek(std::size_t ahead);

  std::unique_ptr<OpenFile> open_;
  bool text_;
  FILE* file_ = nullptr;
  StreamTable* table_ = nullptr;
  ProcessStreams* owner_ = nullptr;
  std::uint64_t pos_ = 0;  // the next raw byte
  // Text reading looks ahead for CR LF: raw bytes from buffer_start_.
  std::vector<char> buffer_;
  std::uint64_t buffer_start_ = 0;
  bool failed_ = false;
};

}  // namespace kp::storage
