/*
 * Carries reads, writes and size changes to a host descriptor for as long as the file's volume is
 * still the one it was opened on. Transfers check alive() and the open mode first, and changes
 * then ask the power cut for permission. Successful changes set modified_, which stays set until
 * the object goes. close() reports to the file system before releasing the descriptor, and the
 * destructor calls it too.
 */
#include "storage/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "storage/file_system.h"
#include "storage/host_file.h"
#include "storage/volume.h"

namespace kp::storage {

OpenFile::OpenFile(FileSystem& fs, int fd, Volume& volume, std::u16string device_path, Mode mode, bool truncated)
    : fs_(&fs),
      fd_(fd),
      volume_(&volume),
      generation_(volume.generation()),
      device_path_(std::move(device_path)),
      mode_(mode),
      modified_(truncated) {}

OpenFile::~OpenFile() { close(); }

// The generation was copied at opening; once the volume's number differs, this file stays dead
// even if the same card returns. The volume must outlive this object, as it is read here.
bool OpenFile::alive() const { return fs_ && fd_ >= 0 && volume_->generation() == generation_; }

ssize_t OpenFile::read_at(std::uint64_t pos, void* buffer, std::size_t size) {
  if (!alive() || !mode_.read) {
    // EIO means the file is no longer alive, EBADF that it was not opened for reading.
    errno = alive() ? EBADF : EIO;
    return -1;
  }
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(pos));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool OpenFile::write_at(std::uint64_t pos, const void* data, std::size_t size) {
  if (!alive() || !mode_.write) {
    errno = alive() ? EBADF : EIO;
    return false;
  }
  // Asked once per call, so a write the host splits into several pieces still counts as one.
  if (!power_cut()) {
    errno = EIO;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(pos));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    pos += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
    // Set after each piece: a write that fails halfway has still changed the file.
    modified_ = true;
  }
  return true;
}

std::optional<std::uint64_t> OpenFile::append(const void* data, std::size_t size) {
  if (!alive() || !mode_.write) {
    errno = alive() ? EBADF : EIO;
    return std::nullopt;
  }
  // An empty append uses up no counted write and just reports the end.
  if (size > 0) {
    if (!power_cut()) {
      errno = EIO;
      return std::nullopt;
    }
    if (!write_all(fd_, data, size)) return std::nullopt;
    modified_ = true;
  }
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return std::nullopt;
  return static_cast<std::uint64_t>(end);
}

std::optional<std::uint64_t> OpenFile::size() const {
  if (!alive()) return std::nullopt;
  auto st = host_stat_fd(fd_);
  if (!st) return std::nullopt;
  return st->size;
}

bool OpenFile::truncate(std::uint64_t size) {
  // power_cut() comes last because asking it counts a write, which a refused truncate must not do.
  if (!alive() || !mode_.write || !power_cut()) return false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
  modified_ = true;
  return true;
}

bool OpenFile::power_cut() { return !fs_ || fs_->power_cut().take_write(); }

bool OpenFile::sync() { return alive() && ::fsync(fd_) == 0; }

void OpenFile::close() {
  if (fd_ < 0) return;
  // Told while fd_ is still open, and whether the file was still alive. After orphan() there is no
  // one to tell.
  if (fs_) fs_->closing(*this, alive());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kp::storage
