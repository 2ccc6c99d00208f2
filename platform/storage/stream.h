// A device stream: a host FILE* whose reads, writes and seeks go through an
// open device file, with the device's text mode (LF written as CR LF, the CR
// of CR LF dropped on reading). Text streams are unbuffered on the host side
// so that positions are the file's own byte offsets.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "storage/open_file.h"

namespace kp::storage {

struct ProcessStreams;
class StreamTable;

class Stream {
 public:
  // Null, with errno set, when the host cannot make the stream.
  static FILE* create(std::unique_ptr<OpenFile> file, bool text, StreamTable& table, ProcessStreams* owner);

  FILE* file() const { return file_; }
  bool text() const { return text_; }
  // The table or the process goes first: the stream no longer reports to it.
  void forget_table() { table_ = nullptr; }
  void forget_owner() { owner_ = nullptr; }

 private:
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
