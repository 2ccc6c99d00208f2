// A simulated device with storage, on which the system's files are placed,
// read back and damaged from outside, and a test body runs as a device program.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "ce/storage.h"
#include "support/storage_fixture.h"

namespace ktest {

class KestrumStorageFixture : public StorageFixture {
 public:
  void put(const std::u16string& path, const std::string& bytes) {
    outside([&] {
      const auto at = path.rfind(u'\\');
      if (at > 0) storage().make_directories(path.substr(0, at));
      ASSERT_EQ(storage().write_file(path, bytes), 0u) << kp::text::to_utf8(path);
    });
  }
  template <class Bytes>
  void put_bytes(const std::u16string& path, const Bytes& bytes) {
    put(path, std::string(bytes.begin(), bytes.end()));
  }
  std::optional<std::string> get(const std::u16string& path) {
    std::optional<std::string> r;
    outside([&] { r = storage().read_file(path); });
    return r;
  }
  DWORD attributes(const std::u16string& path) {
    DWORD a = 0;
    outside([&] { a = GetFileAttributesW(path.c_str()); });
    return a;
  }
  void set_attributes(const std::u16string& path, DWORD a) {
    outside([&] { ASSERT_TRUE(SetFileAttributesW(path.c_str(), a)); });
  }
  void eject() {
    outside([&] { storage().eject_card(); });
  }
  void insert() {
    outside([&] { storage().insert_card(); });
  }
};

// While it lives, no host file of this process grows past `bytes`: a write
// that would is cut there and then fails, as on a full storage card.
class HostFileSizeLimit {
 public:
  explicit HostFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~HostFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  HostFileSizeLimit(const HostFileSizeLimit&) = delete;
  HostFileSizeLimit& operator=(const HostFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace ktest
