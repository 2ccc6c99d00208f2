/*
 * Turns an open device file into a host FILE* by giving fopencookie four callbacks with the Stream
 * as their cookie. The static callbacks pass straight to the members, which work from pos_, a raw
 * byte offset in the device file. Text reads go through peek and its look-ahead buffer, and a
 * write empties that buffer so that later reads see the new bytes. Closing the FILE ends the
 * Stream, which leaves the table and its owner's set before it deletes itself.
 */
#include "storage/stream.h"

#include <cerrno>
#include <string>

#include "storage/process_streams.h"
#include "storage/stream_table.h"

namespace kp::storage {

namespace {
constexpr std::size_t kTextChunk = 4096;
}

FILE* Stream::create(std::unique_ptr<OpenFile> file, bool text, StreamTable& table, ProcessStreams* owner) {
  const auto& m = file->mode();
  // The mode only tells the C library which directions to allow: the device file is already open,
  // so "w" truncates nothing here.
  const char* host_mode = m.append ? (m.read ? "a+" : "a") : m.read && m.write ? "r+" : m.write ? "w" : "r";
  // The FILE owns its Stream from here: close_fn deletes it.
  auto* s = new Stream(std::move(file), text);
  cookie_io_functions_t io{};
  io.read = &Stream::read_fn;
  io.write = &Stream::write_fn;
  io.seek = &Stream::seek_fn;
  io.close = &Stream::close_fn;
  FILE* f = ::fopencookie(s, host_mode, io);
  if (!f) {
    // Destroying the stream may change errno, so the reason for the failure is kept across it.
    const int err = errno;
    delete s;
    errno = err;
    return nullptr;
  }
  if (text) std::setvbuf(f, nullptr, _IONBF, 0);
  if (m.append) s->pos_ = s->open_->size().value_or(0);
  s->file_ = f;
  s->table_ = &table;
  table.add(f, s);
  s->owner_ = owner;
  if (owner) owner->open.insert(s);
  return f;
}

ssize_t Stream::read_fn(void* cookie, char* buffer, std::size_t size) {
  return static_cast<Stream*>(cookie)->read(buffer, size);
}
ssize_t Stream::write_fn(void* cookie, const char* data, std::size_t size) {
  return static_cast<Stream*>(cookie)->write(data, size);
}
int Stream::seek_fn(void* cookie, off64_t* offset, int whence) {
  return static_cast<Stream*>(cookie)->seek(offset, whence);
}
int Stream::close_fn(void* cookie) { return static_cast<Stream*>(cookie)->close(); }

// A refill starts at pos_, not at the byte asked for, so the current byte stays buffered during a
// look ahead. With pos_ at 4095, the last byte of a full first buffer, peek(1) wants 4096 and
// reloads from 4095.
int Stream::peek(std::size_t ahead) {
  const std::uint64_t at = pos_ + ahead;
  if (at < buffer_start_ || at >= buffer_start_ + buffer_.size()) {
    buffer_.resize(kTextChunk);
    const ssize_t n = open_->read_at(pos_, buffer_.data(), buffer_.size());
    if (n < 0) {
      failed_ = true;
      buffer_.clear();
      return -1;
    }
    buffer_.resize(static_cast<std::size_t>(n));
    buffer_start_ = pos_;
    if (at >= buffer_start_ + buffer_.size()) return -1;
  }
  return static_cast<unsigned char>(buffer_[at - buffer_start_]);
}

ssize_t Stream::read(char* buffer, std::size_t size) {
  if (!text_) {
    const ssize_t n = open_->read_at(pos_, buffer, size);
    if (n > 0) pos_ += static_cast<std::uint64_t>(n);
    return n;
  }
  failed_ = false;
  std::size_t out = 0;
  while (out < size) {
    const int c = peek(0);
    if (c < 0) break;
    // A CR goes only when an LF follows; a lone CR, or one that ends the file, is passed on.
    if (c == '\r' && peek(1) == '\n') {
      ++pos_;
      continue;
    }
    buffer[out++] = static_cast<char>(c);
    ++pos_;
  }
  if (out == 0 && failed_) return -1;
  return static_cast<ssize_t>(out);
}

ssize_t Stream::write(const char* data, std::size_t size) {
  buffer_.clear();
  std::string translated;
  const char* bytes = data;
  std::size_t count = size;
  if (text_) {
    translated.reserve(size + size / 16 + 2);
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == '\n') translated += '\r';
      translated += data[i];
    }
    bytes = translated.data();
    count = translated.size();
  }
  if (open_->mode().append) {
    auto end = open_->append(bytes, count);
    // A cookie write function reports failure as 0, not as a negative count.
    if (!end) return 0;
    pos_ = *end;
  } else {
    if (!open_->write_at(pos_, bytes, count)) return 0;
    pos_ += count;
  }
  // The C library counts its own bytes: "a\n" returns 2 although 3 bytes went to the file.
  return static_cast<ssize_t>(size);
}

int Stream::seek(off64_t* offset, int whence) {
  std::int64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(pos_);
      break;
    case SEEK_END: {
      auto size = open_->size();
      if (!size) {
        errno = EIO;
        return -1;
      }
      base = static_cast<std::int64_t>(*size);
      break;
    }
    default:
      errno = EINVAL;
      return -1;
  }
  const std::int64_t target = base + *offset;
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  pos_ = static_cast<std::uint64_t>(target);
  *offset = target;
  return 0;
}

int Stream::close() {
  open_->close();
  if (table_) table_->remove(file_);
  if (owner_) owner_->open.erase(this);
  delete this;
  return 0;
}

}  // namespace kp::storage
