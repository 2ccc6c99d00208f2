// A file the device has open, through a stream or a file handle: the host
// descriptor and what closing it must tell the file system.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kp::storage {

class FileSystem;
class Volume;

class OpenFile {
 public:
  struct Mode {
    bool read = false;
    bool write = false;
    bool append = false;
  };

  OpenFile(FileSystem& fs, int fd, Volume& volume, std::u16string device_path, Mode mode, bool truncated);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  const std::u16string& device_path() const { return device_path_; }
  const Mode& mode() const { return mode_; }
  // False once the card it is on was ejected, the object store reset, or the
  // storage itself shut down: every transfer fails from then on.
  bool alive() const;
  bool modified() const { return modified_; }

  // -1 on failure.
  ssize_t read_at(std::uint64_t pos, void* buffer, std::size_t size);
  bool write_at(std::uint64_t pos, const void* data, std::size_t size);
  // Appends and returns the new end of the file.
  std::optional<std::uint64_t> append(const void* data, std::size_t size);
  std::optional<std::uint64_t> size() const;
  bool truncate(std::uint64_t size);
  bool sync();
  int fd() const { return fd_; }

  // Closes the descriptor; the file system hears of it first. Idempotent.
  void close();
  // The file system is going away: the file closes without telling it.
  void orphan() { fs_ = nullptr; }

 private:
  // Counts a write against the storage's power cut; false once it is lost.
  bool power_cut();

  FileSystem* fs_;
  int fd_;
  Volume* volume_;
  std::uint64_t generation_;
  std::u16string device_path_;
  Mode mode_;
  bool modified_ = false;
};

}  // namespace kp::storage
