// A kill -9 of the device at any moment leaves every replaced file old or
// new, never partly written, and the metadata file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "storage/metadata_file.h"
#include "storage_test_util.h"

// Each round starts a helper process on a storage image in a temporary folder, kills it with
// SIGKILL after a short random delay and reads what is left through the host's file system. A
// ready file tells the parent when the child is at work, so the delay counts from that point. The
// image stays in place between rounds of a test, so a round begins with whatever the last kill
// left. The seeds are fixed and the delays repeat, but the exact point of the kill still depends
// on the host's scheduling.
extern char** environ;

namespace {

class CrashTest : public ::testing::Test {
 protected:
  ktest::TempDir dir_;
  std::filesystem::path image() const { return dir_.path() / "image"; }

  // Starts the child, lets it work for `ms` after it is ready, kills it.
  void run_and_kill(const std::string& mode, int ms) {
    const auto ready = dir_.path() / "ready";
    // A ready file left from the round before would end the wait below at once, before the new
    // child had begun.
    std::filesystem::remove(ready);
    const std::string child = ktest::built_module("storage_crash_child").string();
    const std::string img = image().string(), ready_s = ready.string();
    // posix_spawn takes non-const pointers ending in a null; the strings are named locals so that
    // the pointers stay valid during the call.
    char* args[] = {const_cast<char*>(child.c_str()), const_cast<char*>(img.c_str()), const_cast<char*>(mode.c_str()),
                    const_cast<char*>(ready_s.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, child.c_str(), nullptr, nullptr, args, environ), 0);
    // After 30 seconds the wait gives up, but the child is still killed and reaped before the
    // missing ready file fails the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the child never got going";
    // A child that exited on its own was not interrupted, so the round would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
  }

  static std::string read(const std::filesystem::path& p) { return ktest::StorageFixture::host_read(p); }

  void expect_metadata_whole() {
    const auto text = read(image() / "storage.meta");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("kestrum-storage-metadata 1\n", 0), 0u);
    const auto last = text.rfind("end ", text.size() - 2);
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_FALSE(kp::storage::MetadataFile(image() / "storage.meta").load().empty());
  }
};

TEST_F(CrashTest, ACopyInterruptedAtAnyMomentLeavesTheOldOrTheNewFile) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 12; ++round) {
    run_and_kill("copy", std::uniform_int_distribution<int>(0, 40)(rng));
    const auto target = image() / "ram" / "Temp" / "target.bin";
    const auto bytes = read(target);
    ASSERT_EQ(bytes.size(), 1u << 20) << "round " << round;
    // The right size could still hide a mix of old and new blocks, so the whole 1 MiB must be one
    // letter.
    EXPECT_TRUE(bytes == std::string(1 << 20, 'A') || bytes == std::string(1 << 20, 'B')) << "round " << round;
    expect_metadata_whole();
  }
  // The next start sweeps what the interrupted copy left behind.
  {
    // Constructing Storage on the same image does the sweep; the block destroys it, then the
    // kernel, before the folder is listed.
    kp::kernel::KernelSettings s;
    s.module_cache = dir_.path() / "modules";
    kp::kernel::Kernel kernel(s);
    kp::storage::Storage storage(kernel, image());
  }
  for (const auto& e : std::filesystem::directory_iterator(image() / "ram" / "Temp"))
    EXPECT_EQ(e.path().filename().string().find('|'), std::string::npos) << e.path();
}

TEST_F(CrashTest, AMoveInterruptedAtAnyMomentLeavesTheFileInOnePlace) {
  std::mt19937 rng(777);
  for (int round = 0; round < 12; ++round) {
    run_and_kill("move", std::uniform_int_distribution<int>(0, 40)(rng));
    const auto a = image() / "ram" / "Temp" / "m.bin";
    const auto b = image() / "ram" / "My Documents" / "m.bin";
    // Two equal answers fail here, so both a lost file and a file present in both folders are
    // caught.
    EXPECT_NE(std::filesystem::exists(a), std::filesystem::exists(b)) << "round " << round;
    EXPECT_EQ(read(std::filesystem::exists(a) ? a : b), std::string(1 << 20, 'M')) << "round " << round;
    expect_metadata_whole();
  }
}

}  // namespace
